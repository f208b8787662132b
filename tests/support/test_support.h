// Helpers of the C++ tests: arrays from literals, expectations on raised
// errors, and a leak check over the standalone allocator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "binding/emlrt_standalone.h"
#include "runtime/emx_array.h"

namespace ariw::testing {

// The call-stack record every test passes.
const emlrtStack* stack();

// Fills `a` with the given extents and column-major values.
void set(emxArray_real_T* a, std::initializer_list<int32_T> extents, const std::vector<double>& values);
std::vector<double> values(const emxArray_real_T* a);
std::vector<int32_T> extents(const emxArray_real_T* a);

// Runs `f` and returns the identifier of the ariw::Error it raised, or "" if
// it returned normally.
std::string raised(const std::function<void()>& f);

// Runs `f` and returns the Error it raised (fails the test if none).
Error raised_error(const std::function<void()>& f);

// The allocation-failure sweep: for k = 0, 1, ... makes the allocation
// after k successful ones fail and runs `call`, until a run completes. Every
// failed run must raise "MATLAB:nomem" and leave exactly the blocks alive
// that were alive before it, so `call` creates whatever it allocates (its
// inputs too, when a call must get them afresh). The kept block
// (runtime/kept_block.h) is released before every run, so that each run
// makes every allocation of a first call. Returns the number of
// allocations `call` makes (the k of the run that completed), or -1 after
// failing the test when no run completes within `limit`.
long allocation_failure_sweep(const std::function<void()>& call, long limit = 10000);

}  // namespace ariw::testing

// Fails when a test body leaves blocks of the standalone allocator alive.
class LeakCheckedTest : public ::testing::Test {
 protected:
  void SetUp() override { live_before_ = ariw::standalone::live_blocks(); }
  void TearDown() override {
    ariw::standalone::fail_allocation_after(-1);
    ariw::standalone::interrupt_after(-1);
    EXPECT_EQ(ariw::standalone::live_blocks(), live_before_) << "allocator blocks leaked";
  }

 private:
  long live_before_ = 0;
};
