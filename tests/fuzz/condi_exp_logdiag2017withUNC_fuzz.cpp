// Fuzz target of the response entry: condi_exp_logdiag2017withUNC(A, B, C,
// PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, Inuwishinv,
// levelshocks).
#include "fuzz_input.h"
#include "response/condi_exp_logdiag2017withUNC.h"

using namespace ariw;

// The byte order is the argument order of the entry: five matrices, three scalars, then eight
// arrays. Reordering the reads would change what every saved input decodes to.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const emlrtStack* sp = fuzz::stack();
  RealArray A(sp, 2), B(sp, 2), C(sp, 2), PHI(sp, 2), mu(sp, 2), y0(sp, 2), SIG0(sp, 2), sig0(sp, 2), Q(sp, 2),
      L(sp, 2), D(sp, 2), W(sp, 4), shocks(sp, 3);
  for (emxArray_real_T* a : {A.get(), B.get(), C.get(), PHI.get(), mu.get()}) in.array(a);
  // Declarators of one declaration are evaluated left to right, so these three take successive
  // bytes.
  const double nu = in.scalar(), nlength = in.scalar(), nirf = in.scalar();
  for (emxArray_real_T* a : {y0.get(), SIG0.get(), sig0.get(), Q.get(), L.get(), D.get(), W.get(), shocks.get()})
    in.array(a);
  fuzz::checked_call(
      [&](fuzz::Outputs& out) {
        // The outputs live inside the callable, so each of the two runs starts from fresh arrays
        // and has destroyed them before live blocks are counted.
        RealArray m1(sp, 2), S1(sp, 3), l1(sp, 3), v2(sp, 2);
        double nanscalar = 0;
        condi_exp_logdiag2017withUNC(sp, A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, W, shocks, m1,
                                     S1, l1, v2, &nanscalar);
        out.add(m1);
        out.add(S1);
        out.add(l1);
        out.add(v2);
        out.add(nanscalar);
      },
      {A, B, C, PHI, mu, y0, SIG0, sig0, Q, L, D, W, shocks});
  return 0;
}
