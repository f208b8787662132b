// Covariance matrix of the half-vectorised next covariance: for an
// inverse-Wishart matrix with scale S = Sinv and nu degrees of freedom in
// dimension n, vcvvol(i,j) is the covariance of its elements (a(i),b(i)) and
// (a(j),b(j)), a and b the row and column of each half-vectorised position:
//   num = (2*S(ai,bi))*S(aj,bj) + (S(ai,bj)*S(aj,bi) + S(ai,aj)*S(bi,bj))*g
//   den = ((g*g)*h)*((nu - n) - 3),   h = nu - n,  g = h - 1
// computed for j <= i and mirrored. vcvvol is m-by-m, m = n(n+1)/2.
// Nothing guards nu <= n + 3: the denominator then vanishes or changes sign,
// and the caller's factorisation of vcvvol rejects what is not positive
// definite.
//
// Errors: those of the index construction (repmat, vech); an index beyond
// the extents of Sinv raises the host's bounds error for Sinv. Polls the
// interrupt flag after every inner and every outer pass.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void vcvcalc(const emlrtStack* sp, const emxArray_real_T* Sinv, real_T nu, real_T n, emxArray_real_T* vcvvol);

}  // namespace ariw
