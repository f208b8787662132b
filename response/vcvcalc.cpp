#include "response/vcvcalc.h"

#include "linalg/colon.h"
#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "linalg/repmat.h"
#include "response/vech.h"
#include "runtime/checks.h"

namespace ariw {

namespace {

// An index read from the position tables, checked against one extent of Sinv.
int32_T sinv_index(const emlrtStack* sp, real_T x, int32_T high, const source_location& loc = ARIW_HERE) {
  emlrtIntegerCheckR2012b(x, "Sinv", sp, loc);
  return emlrtDynamicBoundsCheckR2012b(static_cast<int32_T>(x), 1, high, "Sinv", sp, loc);
}

}  // namespace

void vcvcalc(const emlrtStack* sp, const emxArray_real_T* Sinv, real_T nu, real_T n, emxArray_real_T* vcvvol) {
  // Row and column of every half-vectorised position: M(i,j) = j, M'(i,j) = i.
  RealArray row(sp, 2), M(sp, 2), Mt(sp, 2), vechim1(sp, 1), vechim2(sp, 1);
  colon(sp, 1.0, n, row);
  repmat(sp, row, n, M);
  transpose(sp, M, Mt);
  vech(sp, Mt, vechim1);
  vech(sp, M, vechim2);
  const int32_T m = numel(vechim1.get());
  resize(sp, vcvvol, {m, m});
  zero_fill(vcvvol);

  // Every index serves as a row and as a column of Sinv somewhere below, so
  // each is checked against both extents once, before the sweep.
  const int32_T sr = rows(Sinv), sc = cols(Sinv);
  Int32Array ia(sp, 1), ib(sp, 1);
  resize(sp, ia.get(), {m});
  resize(sp, ib.get(), {m});
  check_loop_bound(sp, m);
  for (int32_T q = 0; q < m; ++q) {
    ia->data[q] = sinv_index(sp, vechim1->data[q], sr);
    ib->data[q] = sinv_index(sp, vechim2->data[q], sr);
    sinv_index(sp, vechim1->data[q], sc);
    sinv_index(sp, vechim2->data[q], sc);
  }
  auto S = [&](int32_T r, int32_T c) { return Sinv->data[(r - 1) + static_cast<ptrdiff_t>(sr) * (c - 1)]; };

  const real_T h = nu - n;
  const real_T g = h - 1.0;
  const real_T den = ((g * g) * h) * (h - 3.0);
  for (int32_T i = 0; i < m; ++i) {
    const int32_T ai = ia->data[i], bi = ib->data[i];
    for (int32_T j = 0; j <= i; ++j) {
      const int32_T aj = ia->data[j], bj = ib->data[j];
      const real_T num = (2.0 * S(ai, bi)) * S(aj, bj) + (S(ai, bj) * S(aj, bi) + S(ai, aj) * S(bi, bj)) * g;
      const real_T v = num / den;
      vcvvol->data[i + static_cast<ptrdiff_t>(m) * j] = v;
      vcvvol->data[j + static_cast<ptrdiff_t>(m) * i] = v;
      emlrtPollInterrupt(sp);
    }
    emlrtPollInterrupt(sp);
  }
}

}  // namespace ariw
