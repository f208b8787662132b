// Fuzz target of the sampler entry, both orders of the checks on mu:
// pgibbs_ruvo_fast7e_mex(p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, pg_c2r,
// pg_snr, pg_uu, pg_uu0).
#include "fuzz_input.h"
#include "sampler/pgibbs.h"

using namespace ariw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const emlrtStack* sp = fuzz::stack();
  const MuCheckOrder order = in.byte() % 2 ? MuCheckOrder::ColumnsFirst : MuCheckOrder::AfterProduct;
  RealArray p_sm0(sp, 3), yt(sp, 2), xt(sp, 2), A(sp, 2), C(sp, 2), mu(sp, 2), PHI(sp, 2), B(sp, 2), V0inv(sp, 2),
      c2r(sp, 3), snr(sp, 3), uu(sp, 2), uu0(sp, 2);
  in.array(p_sm0);
  in.array(yt);
  in.array(xt);
  const double nu = in.scalar();
  for (emxArray_real_T* a : {A.get(), C.get(), mu.get(), PHI.get(), B.get(), V0inv.get(), c2r.get(), snr.get(),
                             uu.get(), uu0.get()})
    in.array(a);
  const SamplerInputs args{p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0};
  fuzz::checked_call(
      [&](fuzz::Outputs& out) {
        RealArray p_sm(sp, 3), p_sminv(sp, 3), p_neff(sp, 1);
        pgibbs_update(sp, args, order, p_sm, p_sminv, p_neff);
        out.add(p_sm);
        out.add(p_sminv);
        out.add(p_neff);
      },
      {p_sm0, yt, xt, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0});
  return 0;
}
