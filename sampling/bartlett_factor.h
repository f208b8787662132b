// The Bartlett factor of a Wishart draw from supplied variates, shared by the
// generator and the Wishart draw: the k-by-k upper-triangular matrix a with
// a(r,r) = sqrt(c(r)) and the strict upper triangle of order n filled from
// the normal variates z in itriu order (column by column), zero elsewhere.
// When c(r) is chi-square with nu - r + 1 degrees of freedom and z standard
// normal, a'*a is Wishart with identity scale and nu degrees of freedom.
//
// It is built in two parts so that each caller keeps the order of its own
// checks between them; the errors name the caller's site.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// a = k-by-k zeros with the roots of c(1..k) on the diagonal. Every variate
// is scanned before any root is taken: one below 0 raises
// "Coder:toolbox:ElFunDomainError" ("sqrt"); NaN and -0 pass.
void bartlett_diagonal(const emlrtStack* sp, const real_T* c, int32_T k, emxArray_real_T* a,
                       const source_location& loc = ARIW_HERE);

// The strict upper triangle of order n from z (nz values): d = itriu(n); the
// host's bounds check on `a` when a position exceeds k*k; the host's size
// check when nz != n(n-1)/2; then a(d(q)) = z(q).
void bartlett_upper(const emlrtStack* sp, int32_T n, const real_T* z, int32_T nz, emxArray_real_T* a,
                    emxArray_real_T* d, const source_location& loc = ARIW_HERE);

// The same two parts on dense n-by-n storage a (k = n), for callers whose
// extents fit, where only the domain check can fail: the diagonal, then the
// strict upper triangle from z (n(n-1)/2 values) in itriu order, column by
// column.
void bartlett_diagonal(const emlrtStack* sp, const real_T* c, int32_T n, real_T* a,
                       const source_location& loc = ARIW_HERE);
void bartlett_upper(int32_T n, const real_T* z, real_T* a);

}  // namespace ariw
