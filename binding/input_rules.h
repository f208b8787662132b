// The input checks every gateway makes before an entry runs (ariw:input:*),
// whatever the host: the refusals, each naming the input, and the reading of
// a host array's extents into a record under an entry's dimension rule.
#pragma once

#include <cstdint>

#include "runtime/emx_array.h"

namespace ariw {

// "<name> must be of class double, not <class_name>" (ariw:input:notDouble).
[[noreturn]] void refuse_class(const emlrtStack* sp, const char* name, const char* class_name);
[[noreturn]] void refuse_complex(const emlrtStack* sp, const char* name);
[[noreturn]] void refuse_sparse(const emlrtStack* sp, const char* name);
[[noreturn]] void refuse_not_scalar(const emlrtStack* sp, const char* name);

// Sets the nd extents of rec from the host's ndims extents dims (first
// extent fastest): missing trailing extents are 1, and trailing extents of 1
// beyond nd do not count. Refuses more dimensions than nd
// (ariw:input:tooManyDimensions) and an extent or an element count above
// 2147483647 (ariw:input:tooLarge). Returns the element count; the data
// pointer is the caller's to set.
int32_T take_extents(const emlrtStack* sp, const char* name, int32_T nd, const int64_t* dims, int64_t ndims,
                     emxArray_real_T* rec);

}  // namespace ariw
