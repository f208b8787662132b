/*
 * Fills and reads test arrays, turns raised errors into values a test can compare, and repeats a
 * call with each of its allocations failing in turn. Only Error is caught here; another exception
 * type passes through to the caller.
 */
#include "support/test_support.h"

#include "runtime/kept_block.h"

namespace ariw::testing {

const emlrtStack* stack() {
  static const emlrtStack st{nullptr, nullptr, nullptr};
  return &st;
}

void set(emxArray_real_T* a, std::initializer_list<int32_T> ext, const std::vector<double>& v) {
  resize(stack(), a, ext);
  EXPECT_EQ(static_cast<size_t>(numel(a)), v.size()) << "literal does not fill the extents";
  // The size check above does not end the test, so the second bound keeps a literal that is too
  // long from writing past the array.
  for (size_t k = 0; k < v.size() && k < static_cast<size_t>(numel(a)); ++k) a->data[k] = v[k];
}

std::vector<double> values(const emxArray_real_T* a) { return std::vector<double>(a->data, a->data + numel(a)); }

std::vector<int32_T> extents(const emxArray_real_T* a) {
  return std::vector<int32_T>(a->size, a->size + a->numDimensions);
}

std::string raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.identifier;
  }
  return "";
}

Error raised_error(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error was raised";
  return Error{};
}

long allocation_failure_sweep(const std::function<void()>& call, long limit) {
  for (long k = 0; k <= limit; ++k) {
    // A block kept from an earlier call would spare this run an
    // allocation: every run starts without one.
    release_kept_block();
    const long before = standalone::live_blocks();
    standalone::fail_allocation_after(k);
    std::string id;
    try {
      call();
    } catch (const Error& e) {
      id = e.identifier;
    }
    // Lifted before the checks, since a run that completed never used up its failure.
    standalone::fail_allocation_after(-1);
    EXPECT_EQ(standalone::live_blocks(), before) << "blocks leaked with allocation " << k + 1 << " failing";
    // For a call making two allocations, k = 0 and k = 1 raise, and k = 2 completes and is
    // returned.
    if (id.empty()) return k;
    if (id != "MATLAB:nomem") {
      ADD_FAILURE() << "allocation " << k + 1 << " failing raised " << id;
      return -1;
    }
  }
  ADD_FAILURE() << "the call did not complete within " << limit << " allocations";
  return -1;
}

}  // namespace ariw::testing
