/*
 * Derives the problem sizes from the inputs, sets up the shared working arrays and supplies two
 * checked helpers to the steps. The sizes are computed without checks, so a bad shape shows up
 * only where a step uses the value.
 */
#include "response/model.h"

#include <cstdio>

#include "linalg/dims.h"

namespace ariw {

ResponseSizes response_sizes(const ResponseInputs& in) {
  ResponseSizes sz;
  sz.n = rows(in.PHI);
  sz.dn = static_cast<real_T>(sz.n);
  // Six columns over two rows give 3; five give 2.5, kept as it is until a later whole-number
  // check refuses it.
  sz.p = static_cast<real_T>(cols(in.PHI)) / sz.dn;
  sz.m = ((sz.dn + 1.0) * sz.dn) * 0.5;
  sz.K = in.Inuwishinv->size[2];
  // Stays 0 until horizon_one sets it; path_loop_fits answers false for it meanwhile.
  sz.T = 0;
  return sz;
}

ResponseWork::ResponseWork(const emlrtStack* sp, const ResponseInputs& in)
    : selector(sp, 1), Sinv1(sp, 2), vcvvol(sp, 2), cholvcv(sp, 2), impact(sp, 2), laad(sp, 2), cvec(sp, 1),
      vechC(sp, 2), Ls(sp, 2), sum1(sp, 1), Is(sp, 2), sig1(sp, 1), Dsig(sp, 2), SIG1(sp, 2), logSIG1diag(sp, 1),
      Blog(sp, 2), base(sp, 1), baseK(sp, 2), R1(sp, 2), Reps(sp, 2), irftemp1(sp, 3), irftemp2(sp, 3),
      SIG1k(sp, 3), SIG1diag(sp, 2), lagsA(sp, 2), lagsB(sp, 2), XXX1(sp, 1), XXX2(sp, 1), S(sp, 2), Snew(sp, 2),
      logd(sp, 1), Blogd(sp, 2), mub(sp, 1), PX1(sp, 2), PX2(sp, 2), Rk(sp, 2), Re(sp, 2), meanlog(sp, 2),
      pathstat(sp, 3), scale(sp, in.A), step(sp) {}

int32_T whole_int32(const emlrtStack* sp, real_T x, const char* name, const source_location& loc) {
  emlrtIntegerCheckR2012b(x, name, sp, loc);
  // The range test precedes the cast, which is undefined for a double outside int32_T.
  if (x < -2147483648.0 || x > 2147483647.0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    emlrtErrorWithMessageIdR2012b(sp, emlrtLocation::here(loc), "ariw:runtime:nonIntegerValue", {name, text});
  }
  return static_cast<int32_T>(x);
}

void plus_vectors(const emlrtStack* sp, const real_T* a, int32_T na, const real_T* b, int32_T nb,
                  emxArray_real_T* y, const source_location& loc) {
  emlrtSizeEqCheck1DR2012b(na, nb, sp, loc);
  resize(sp, y, {na}, loc);
  for (int32_T i = 0; i < na; ++i) y->data[i] = a[i] + b[i];
}

}  // namespace ariw
