#include "generator/gen_Inuwishinv.h"

#include "linalg/mtimes.h"
#include "linalg/pdinv.h"
#include "runtime/checks.h"
#include "runtime/host.h"
#include "sampling/bartlett_factor.h"

using namespace ariw;

void gen_Inuwishinv(const emlrtStack* sp, const emxArray_real_T* c2r, const emxArray_real_T* snr,
                    emxArray_real_T* Inuwishinv) {
  const int32_T n = c2r->size[0], T = c2r->size[1], S = c2r->size[2];
  resize(sp, Inuwishinv, {n, n, T, S});
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  const int32_T m = n * (n - 1) / 2;  // the length of itriu(n)
  const int32_T snrRows = snr->size[0], snrCols = snr->size[1], snrPages = snr->size[2];

  check_loop_bound(sp, S);
  check_loop_bound(sp, T);
  if (n == 0) {
    // Every slice is empty: nothing to compute, only the checks of the first
    // slice that fails them, in the loops' order (slice (1,1) first, then
    // the first column beyond snr's, then the first page beyond snr's).
    if (T < 1 || S < 1) return;
    emlrtDynamicBoundsCheckR2012b(1, 1, snrCols, "snr", sp);
    emlrtDynamicBoundsCheckR2012b(1, 1, snrPages, "snr", sp);
    emlrtSizeEqCheck1DR2012b(snrRows, m, sp);
    if (T > snrCols) emlrtDynamicBoundsCheckR2012b(snrCols + 1, 1, snrCols, "snr", sp);
    if (S > snrPages) emlrtDynamicBoundsCheckR2012b(snrPages + 1, 1, snrPages, "snr", sp);
    return;
  }

  // Working storage, n-by-n each, reused by every slice.
  RealArray work(sp, 1);
  resize(sp, work.get(), {emlrtSizeMulR2012b(static_cast<int32_T>(nn), 3, sp)});
  real_T* a = work->data;
  real_T* at = a + nn;
  real_T* P = a + 2 * nn;
  PdinvWork pd(sp);
  pd.reserve(sp, n);

  for (int32_T i = 1; i <= S; ++i) {
    for (int32_T j = 1; j <= T; ++j) {
      const real_T* c = c2r->data + static_cast<ptrdiff_t>(n) * ((j - 1) + static_cast<ptrdiff_t>(T) * (i - 1));
      bartlett_diagonal(sp, c, n, a);
      emlrtDynamicBoundsCheckR2012b(j, 1, snrCols, "snr", sp);
      emlrtDynamicBoundsCheckR2012b(i, 1, snrPages, "snr", sp);
      emlrtSizeEqCheck1DR2012b(snrRows, m, sp);
      bartlett_upper(n, snr->data + static_cast<ptrdiff_t>(snrRows) * ((j - 1) + static_cast<ptrdiff_t>(snrCols) * (i - 1)),
                     a);
      transpose(n, n, a, at);
      gemm(n, n, n, at, a, P);
      // pdinv writes the inverse straight into its slice of the output.
      pdinv(sp, n, P, Inuwishinv->data + nn * ((j - 1) + static_cast<ptrdiff_t>(T) * (i - 1)), nullptr, pd);
      emlrtPollInterrupt(sp);
    }
    emlrtPollInterrupt(sp);
  }
}
