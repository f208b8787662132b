/*
 * Passes n and the unit strides by address, as BLAS's Fortran interface requires.
 */
#include "linalg/xdot.h"

#include "linalg/blas_lapack.h"

namespace ariw {

real_T xdot(int32_T n, const real_T* x, const real_T* y) {
  const blas_int n_ = n, one = 1;
  return ariw_ddot(&n_, x, &one, y, &one);
}

}  // namespace ariw
