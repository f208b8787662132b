// What the fuzz targets share: decoding fuzzer bytes into entry arguments,
// and one checked call of an entry over the standalone host.
//
// Shapes: each extent is small (0 to 4) or, rarely, one near the 32-bit
// limits (46340, 65535, 65536, 2^30, 2^31 - 2, 2^31 - 1). An array whose
// element count would exceed kMaxElements becomes empty (its largest extent
// set to 0), so the huge extents are exercised through the record's extents
// alone, as an empty host array carries them, never through real memory.
// Values: a constant, a scaled identity, or element by element from a
// palette (0, -0, ±1, NaN, ±Inf, denormals, huge, tiny, negative, 32-bit
// bounds) or from raw bits.
//
// The call: every failure must be an ariw::Error (or the interrupt that ends
// a call still running after 1,000 polls, as a user's Ctrl-C would);
// anything else, a block left allocated, a changed input or a second call
// that differs (identifier or output bits) aborts, which the fuzzer reports
// as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/emx_array.h"

namespace ariw::fuzz {

constexpr int32_T kMaxElements = 1 << 16;

// The call-stack record of every fuzzed call.
const emlrtStack* stack();

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  uint8_t byte();
  double value();   // from the palette or raw bits
  double scalar();  // a count-like argument: small whole numbers, bounds, non-whole, NaN, ±Inf
  // Sizes `a` (its numDimensions extents) and fills it.
  void array(emxArray_real_T* a);

 private:
  int32_T extent();
  const uint8_t* p_;
  const uint8_t* end_;
};

// The outputs of one call, element bits included.
struct Outputs {
  std::vector<std::vector<int32_T>> extents;
  std::vector<std::vector<uint64_t>> bits;
  void add(const emxArray_real_T* a);
  void add(double x);
  bool operator==(const Outputs& o) const { return extents == o.extents && bits == o.bits; }
};

// Runs `call` twice and aborts unless both runs raise the same ariw::Error
// (or none) with bit-identical outputs, release every block they allocated
// and leave `inputs` unchanged.
void checked_call(const std::function<void(Outputs&)>& call, const std::vector<const emxArray_real_T*>& inputs);

}  // namespace ariw::fuzz
