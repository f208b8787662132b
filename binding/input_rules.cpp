/*
 * Turns a rejected input into an error whose text starts with the input's name, and copies an
 * accepted array's extents into its record. Each refusal ends in one helper that does not return,
 * so code after a check may rely on it.
 */
#include "binding/input_rules.h"

#include <string>

namespace ariw {

namespace {

[[noreturn]] void refuse(const emlrtStack* sp, const char* id, const std::string& what) {
  emlrtErrMsgIdAndTxt(sp, id, {what});
}

}  // namespace

void refuse_class(const emlrtStack* sp, const char* name, const char* class_name) {
  refuse(sp, "ariw:input:notDouble", std::string(name) + " must be of class double, not " + class_name);
}

void refuse_complex(const emlrtStack* sp, const char* name) {
  refuse(sp, "ariw:input:complex", std::string(name) + " must be real, not complex");
}

void refuse_sparse(const emlrtStack* sp, const char* name) {
  refuse(sp, "ariw:input:sparse", std::string(name) + " must be a full array, not sparse");
}

void refuse_not_scalar(const emlrtStack* sp, const char* name) {
  refuse(sp, "ariw:input:notScalar", std::string(name) + " must be a 1-by-1 scalar");
}

int32_T take_extents(const emlrtStack* sp, const char* name, int32_T nd, const int64_t* dims, int64_t ndims,
                     emxArray_real_T* rec) {
  // With nd = 2, extents 3x4x1x1 shrink to two and pass; 3x1x4 keeps three, as its 1 is not
  // trailing.
  int64_t used = ndims;
  while (used > nd && dims[used - 1] == 1) --used;
  if (used > nd)
    refuse(sp, "ariw:input:tooManyDimensions", std::string(name) + " must have at most " + std::to_string(nd) +
                                                   " dimensions");
  // A double cannot overflow here as an integer product could, and counts up to the limit are
  // exact: 65536 x 32768 gives 2147483648 and is refused.
  double count = 1.0;
  for (int32_T k = 0; k < nd; ++k) {
    const int64_t e = k < ndims ? dims[k] : 1;
    if (e > 2147483647) refuse(sp, "ariw:input:tooLarge", std::string(name) + " has an extent above 2147483647");
    rec->size[k] = static_cast<int32_T>(e);
    count *= static_cast<double>(e);
  }
  if (count > 2147483647.0)
    refuse(sp, "ariw:input:tooLarge", std::string(name) + " has more than 2147483647 elements");
  return static_cast<int32_T>(count);
}

}  // namespace ariw
