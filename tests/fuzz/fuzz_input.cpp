/*
 * Decodes fuzzer bytes into arrays and scalars, then runs an entry twice on them and aborts on any
 * broken promise. Decoding consumes one cursor from front to back, so each value depends on how
 * many bytes the earlier ones took. The checked call snapshots the inputs, reduces each run to an
 * identifier plus output bits, and compares the two runs and the inputs afterwards. The poll
 * budget and block limit are settings of the standalone host, not arguments of the call.
 */
#include "fuzz_input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "binding/emlrt_standalone.h"

namespace ariw::fuzz {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPalette[] = {0.0,     -0.0,    1.0,    -1.0,    0.5,      2.0,     3.0,     10.0,
                               std::numeric_limits<double>::quiet_NaN(), kInf,  -kInf,
                               std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(), 1e300,  -1e300,  1e-300, -1e-300,
                               std::numeric_limits<double>::max(), 2147483647.0, 2147483648.0, -2147483648.0,
                               1e10,    -1e-3,   0.999,  1e-8};
// 46340 squared is 2147395600, which still fits in 32 signed bits; 46341 squared is 2147488281,
// which does not.
constexpr int32_T kLargeExtents[] = {46340, 46341, 65535, 65536, 1073741824, 2147483646, 2147483647};
constexpr double kScalars[] = {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, -1.0, 0.5, 2.5, -0.0,
                               1e10, 2147483646.0, 2147483647.0, 2147483648.0, -2147483649.0, 1e300};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

// Bits are compared instead of doubles because NaN differs from itself and 0.0 equals -0.0.
std::vector<uint64_t> bits_of(const double* x, int32_T n) {
  std::vector<uint64_t> b(static_cast<size_t>(n));
  if (n > 0) std::memcpy(b.data(), x, sizeof(double) * static_cast<size_t>(n));
  return b;
}

struct Snapshot {
  std::vector<int32_T> extents;
  std::vector<uint64_t> bits;
  // Kept only to compare addresses, which shows a reallocation even when the contents match.
  const double* data;
};

Snapshot snapshot(const emxArray_real_T* a) {
  return {std::vector<int32_T>(a->size, a->size + a->numDimensions), bits_of(a->data, numel(a)), a->data};
}

// Polls after which a call is interrupted, as a user would end a call that
// runs too long (2^31 - 2 empty slices, say): the fuzzer needs calls to end.
constexpr long kPollBudget = 1000;

// "" for a normal return, the identifier of an ariw::Error, "<interrupted>"
// when the poll budget ran out, or abort.
std::string run(const std::function<void(Outputs&)>& call, Outputs& out) {
  standalone::interrupt_after(kPollBudget);
  // A destructor resets the budget on return and on a caught exception alike, so it cannot carry
  // over into later work.
  struct Disarm {
    ~Disarm() { standalone::interrupt_after(-1); }
  } disarm;
  try {
    call(out);
  } catch (const Error& e) {
    // An empty identifier would be indistinguishable from the "" of a normal return.
    if (e.identifier.empty()) fail("an error without identifier: " + e.message);
    // Dropping partial outputs leaves failed runs to be compared by identifier alone.
    out = Outputs{};
    return e.identifier;
  } catch (const Interrupt&) {
    out = Outputs{};
    return "<interrupted>";
  } catch (const std::exception& e) {
    fail(std::string("std::exception: ") + e.what());
  } catch (...) {
    fail("an exception of unknown type");
  }
  return "";
}

}  // namespace

const emlrtStack* stack() {
  static const emlrtStack st{nullptr, nullptr, nullptr};
  return &st;
}

// Exhausted input reads as zeros, so any length decodes: missing bytes give extent 0, scalar 0 and
// palette value 0.0.
uint8_t Input::byte() { return p_ < end_ ? *p_++ : 0; }

double Input::value() {
  const uint8_t b = byte();
  // The palette has 26 entries, so byte 34 picks index 8, NaN. Bytes from 0xF0 up take the next
  // eight bytes as a raw double.
  if (b < 0xF0) return kPalette[b % std::size(kPalette)];
  double x = 0;
  for (size_t k = 0; k < sizeof x; ++k) reinterpret_cast<uint8_t*>(&x)[k] = byte();
  return x;
}

double Input::scalar() {
  const uint8_t b = byte();
  // Bytes below 0xC0 give 0 to 8; 0xC0 itself is 192, and 192 % 13 = 10 picks 2147483648.0.
  if (b < 0xC0) return static_cast<double>(b % 9);
  return kScalars[b % std::size(kScalars)];
}

int32_T Input::extent() {
  const uint8_t b = byte();
  if (b < 0xF0) return b % 5;
  return kLargeExtents[b % std::size(kLargeExtents)];
}

void Input::array(emxArray_real_T* a) {
  const int32_T nd = a->numDimensions;
  std::vector<int32_T> ext(static_cast<size_t>(nd));
  int64_T count = 1;
  int32_T largest = 0;
  for (int32_T k = 0; k < nd; ++k) {
    ext[static_cast<size_t>(k)] = extent();
    if (ext[static_cast<size_t>(k)] > ext[static_cast<size_t>(largest)]) largest = k;
    // Multiplying stops once the limit is passed, so the product stays below 2^47 and cannot
    // overflow 64 bits.
    count = count > kMaxElements ? count : count * ext[static_cast<size_t>(k)];
  }
  // Extents {65536, 65536} reach 2^32 elements and become {0, 65536}; on a tie the first extent is
  // zeroed.
  if (count > kMaxElements) ext[static_cast<size_t>(largest)] = 0, count = 0;
  // Empty: the extents alone, data null, as an empty host array is wrapped.
  const int32_T old = numel(a);
  for (int32_T k = 0; k < nd; ++k) a->size[k] = ext[static_cast<size_t>(k)];
  // No fill bytes are read here, so the next argument starts right after these extents.
  if (count == 0) return;
  ensure_capacity(stack(), a, old);
  const int32_T n = static_cast<int32_T>(count);
  const uint8_t kind = byte() % 4;
  if (kind == 0) {
    const double v = value();
    for (int32_T q = 0; q < n; ++q) a->data[q] = v;
  } else if (kind == 1) {
    // v times the identity on the first two extents, page by page.
    const double v = value();
    const int32_T r = a->size[0], c = nd > 1 ? a->size[1] : 1;
    // Storage is column-major: with extents 2x3x2, v lands at q = 0 and 3 on the first page and 6
    // and 9 on the second. The divisors are nonzero because count is.
    for (int32_T q = 0; q < n; ++q) a->data[q] = (q % r) == (q / r) % c ? v : 0.0;
  } else {
    for (int32_T q = 0; q < n; ++q) a->data[q] = value();
  }
}

void Outputs::add(const emxArray_real_T* a) {
  extents.emplace_back(a->size, a->size + a->numDimensions);
  bits.push_back(bits_of(a->data, numel(a)));
}

void Outputs::add(double x) {
  // Empty extents mark a scalar, keeping it distinct from a 1x1 array of the same bits.
  extents.push_back({});
  bits.push_back(bits_of(&x, 1));
}

void checked_call(const std::function<void(Outputs&)>& call, const std::vector<const emxArray_real_T*>& inputs) {
  // Blocks above 4 MB are refused as the machine refuses one it cannot
  // serve ("MATLAB:nomem"), within the fuzzer's own memory limit.
  standalone::limit_block_bytes(size_t{4} << 20);
  std::vector<Snapshot> before;
  for (const emxArray_real_T* a : inputs) before.push_back(snapshot(a));
  // The baseline includes the inputs' own blocks, which outlive both runs.
  const long live = standalone::live_blocks();
  Outputs first, second;
  const std::string id1 = run(call, first);
  if (standalone::live_blocks() != live) fail("blocks left allocated after '" + id1 + "'");
  const std::string id2 = run(call, second);
  if (id1 != id2) fail("a second call raised '" + id2 + "' after '" + id1 + "'");
  if (!(first == second)) fail("a second call gave other outputs");
  // ARIW_FUZZ_VERBOSE set: each input's outcome, to see what seeds reach.
  if (std::getenv("ARIW_FUZZ_VERBOSE")) std::fprintf(stderr, "outcome: %s\n", id1.empty() ? "returned" : id1.c_str());
  for (size_t k = 0; k < inputs.size(); ++k) {
    const Snapshot now = snapshot(inputs[k]);
    if (now.extents != before[k].extents || now.bits != before[k].bits || now.data != before[k].data)
      fail("input " + std::to_string(k + 1) + " changed");
  }
}

}  // namespace ariw::fuzz
