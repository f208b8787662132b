#include "generator/gen_Inuwishinv.h"

#include "linalg/mtimes.h"
#include "linalg/pdinv.h"
#include "runtime/checks.h"
#include "sampling/bartlett_factor.h"

using namespace ariw;

void gen_Inuwishinv(const emlrtStack* sp, const emxArray_real_T* c2r, const emxArray_real_T* snr,
                    emxArray_real_T* Inuwishinv) {
  const int32_T n = c2r->size[0], T = c2r->size[1], S = c2r->size[2];
  resize(sp, Inuwishinv, {n, n, T, S});
  const int32_T nn = n * n;

  // Working arrays, reused by every slice.
  RealArray a(sp, 2), at(sp, 2), P(sp, 2), d(sp, 1);
  PdinvWork work(sp);

  check_loop_bound(sp, S);
  check_loop_bound(sp, T);
  for (int32_T i = 1; i <= S; ++i) {
    for (int32_T j = 1; j <= T; ++j) {
      const real_T* c = c2r->data + static_cast<ptrdiff_t>(n) * ((j - 1) + static_cast<ptrdiff_t>(T) * (i - 1));
      bartlett_diagonal(sp, c, n, a);
      emlrtDynamicBoundsCheckR2012b(j, 1, snr->size[1], "snr", sp);
      emlrtDynamicBoundsCheckR2012b(i, 1, snr->size[2], "snr", sp);
      const real_T* z = snr->data + static_cast<ptrdiff_t>(snr->size[0]) *
                                        ((j - 1) + static_cast<ptrdiff_t>(snr->size[1]) * (i - 1));
      bartlett_upper(sp, n, z, snr->size[0], a, d);

      transpose(sp, a, at);
      mtimes(sp, at, a, P);

      // pdinv writes the inverse straight into its slice of the output.
      RealView slice(Inuwishinv->data + static_cast<ptrdiff_t>(nn) * ((j - 1) + static_cast<ptrdiff_t>(T) * (i - 1)),
                     {n, n});
      pdinv(sp, P, slice, work);
      emlrtPollInterrupt(sp);
    }
    emlrtPollInterrupt(sp);
  }
}
