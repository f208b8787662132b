// The checks of the estimator's host calls (run_block, prepare_model) on
// their packed arrays: the hosts check the user's arguments first, so what
// these catch is a host's mistake, raised as "ariw:estimator:badInput".
#pragma once

#include <cmath>
#include <string>

#include "runtime/emx_array.h"
#include "runtime/host.h"

namespace ariw {
namespace estimation {

[[noreturn]] inline void bad_input(const emlrtStack* sp, const std::string& what) {
  emlrtErrMsgIdAndTxt(sp, "ariw:estimator:badInput", {what});
}

inline void need_finite(const emlrtStack* sp, const emxArray_real_T* a, const char* name) {
  const int32_t m = numel(a);
  for (int32_t i = 0; i < m; ++i)
    if (!std::isfinite(a->data[i])) bad_input(sp, std::string(name) + " must be finite");
}

}  // namespace estimation
}  // namespace ariw
