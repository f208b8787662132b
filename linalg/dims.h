// Matrix view of an array record: rows are the first extent, columns the
// product of the others (a one-dimensional record is a column).
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

template <class A>
inline int32_T rows(const A* a) {
  return a->numDimensions >= 1 ? a->size[0] : 1;
}

template <class A>
inline int32_T cols(const A* a) {
  int32_T c = 1;
  for (int32_T k = 1; k < a->numDimensions; ++k) c *= a->size[k];
  return c;
}

inline bool is_one_by_one(const emxArray_real_T* a) { return rows(a) == 1 && cols(a) == 1; }

}  // namespace ariw
