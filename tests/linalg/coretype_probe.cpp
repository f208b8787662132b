// Prints, as hexadecimal bit patterns, the results of the small-order
// kernels at every order they serve and of one sampler and one generator
// call at n = 3; then, on a line of its own, BLAS products the loops do not
// serve. coretype_test.sh runs it under two OpenBLAS core types and
// compares the first part, which must not change.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "generator/gen_Inuwishinv.h"
#include "linalg/chol.h"
#include "linalg/det.h"
#include "linalg/lu.h"
#include "linalg/mtimes.h"
#include "linalg/pdinv.h"
#include "linalg/small_order.h"
#include "sampler/pgibbs.h"

using namespace ariw;

namespace {

const emlrtStack kStack{nullptr, nullptr, nullptr};

// The bits are printed instead of a decimal form so that a change in the last place, or between 0
// and -0, shows up in the comparison. memcpy reads them without breaking the aliasing rules. The
// last value ends the line, so each call with a nonzero count gives one line.
void print(const double* x, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    uint64_t bits;
    std::memcpy(&bits, &x[k], sizeof bits);
    std::printf("%016" PRIx64 "%c", bits, k + 1 == count ? '\n' : ' ');
  }
}

// Forms I + M'*M from normal draws. M'*M is positive semi-definite, and starting the diagonal sums
// at 1 keeps the result positive definite even when M is close to singular, so the Cholesky calls
// in main have a factor to find.
std::vector<double> spd(std::mt19937_64& rng, int32_T n) {
  std::normal_distribution<double> normal;
  std::vector<double> M(static_cast<size_t>(n) * n), A(M.size());
  for (double& x : M) x = normal(rng);
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < n; ++i) {
      double s = i == j ? 1.0 : 0.0;
      for (int32_T k = 0; k < n; ++k) s += M[k + n * i] * M[k + n * j];
      A[i + n * j] = s;
    }
  return A;
}

// Steps of n + 1 walk the diagonal of a column-major square: for n = 3 they reach elements 0, 4
// and 8. The zero fill must come before the loop.
void fill_eye(emxArray_real_T* a, int32_T n, double v) {
  resize(&kStack, a, {n, n});
  zero_fill(a);
  for (int32_T k = 0; k < n; ++k) a->data[k * (n + 1)] = v;
}

}  // namespace

int main() {
  const emlrtStack* sp = &kStack;
  // The fixed seed gives two runs of the same build the same inputs. All draws share this one
  // stream, so adding, removing or moving a draw changes every input after it.
  std::mt19937_64 rng(3);
  std::normal_distribution<double> normal;
  for (int32_T n = 1; n <= kSmallOrder; ++n) {
    const std::vector<double> A = spd(rng, n), B = spd(rng, n);
    const size_t nn = A.size();
    std::vector<double> P(nn), R(nn), Ainv(nn), Uinv(nn), Y = B;
    gemm(n, n, n, A.data(), B.data(), P.data());
    print(P.data(), nn);
    cholesky(sp, Triangle::Upper, n, A.data(), R.data());
    print(R.data(), nn);
    cholesky(sp, Triangle::Lower, n, A.data(), R.data());
    print(R.data(), nn);
    PdinvWork pw(sp);
    pw.reserve(sp, n);
    pdinv(sp, n, A.data(), Ainv.data(), Uinv.data(), pw);
    print(Ainv.data(), nn);
    LuWork lw(sp);
    lw.reserve(sp, n);
    // dot takes n elements from each matrix, which are their first columns.
    const double d[2] = {det(sp, n, A.data(), lw), dot(n, A.data(), B.data())};
    print(d, 2);
    // lu_factor works in place, so B is copied over whatever the earlier use of lw left there. The
    // solve overwrites its operand too, hence the copy of A in Y.
    std::memcpy(lw.lu->data, B.data(), nn * sizeof(double));
    lu_factor(sp, n, lw.lu->data, lw.ipiv->data, lw.ipiv64->data);
    Y = A;
    lu_solve(n, n, lw.lu->data, lw.ipiv->data, Y.data());
    print(Y.data(), nn);
  }

  // One sampler call, n = 3, N = 50, T = 10.
  {
    // m = n*(n - 1)/2 is the number of entries above the diagonal, which snr supplies for each
    // particle and time.
    const int32_T n = 3, N = 50, T = 10, m = 3;
    const double nu = 11;
    RealArray p_sm0(sp, 3), yt(sp, 2), xt(sp, 2), A(sp, 2), C(sp, 2), mu(sp, 2), PHI(sp, 2), Bm(sp, 2),
        V0inv(sp, 2), c2r(sp, 3), snr(sp, 3), uu(sp, 2), uu0(sp, 2), p_sm(sp, 3), p_sminv(sp, 3), p_neff(sp, 1);
    std::uniform_real_distribution<double> uniform;
    resize(sp, p_sm0.get(), {n, n, T});
    zero_fill(p_sm0.get());
    for (int32_T t = 0; t < T; ++t)
      for (int32_T k = 0; k < n; ++k) p_sm0->data[k * (n + 1) + n * n * t] = 1.0;
    resize(sp, yt.get(), {T, n});
    for (int32_T k = 0; k < T * n; ++k) yt->data[k] = normal(rng);
    resize(sp, xt.get(), {T, 1});
    for (int32_T k = 0; k < T; ++k) xt->data[k] = 1.0;
    fill_eye(A, n, 0.5);
    // Element 1 is row 2, column 1, and its mirror stays 0, so A is not symmetric and a mix-up
    // with its transpose would alter the output.
    A->data[1] = 0.1;
    fill_eye(C, n, 0.75);
    // Elements 1 and 3 are (2,1) and (1,2); setting both keeps C symmetric.
    C->data[3] = C->data[1] = 0.05;
    fill_eye(Bm, n, 0.1);
    fill_eye(V0inv, n, nu - n - 1);
    resize(sp, mu.get(), {n, 1});
    zero_fill(mu.get());
    resize(sp, PHI.get(), {n, 1});
    for (int32_T k = 0; k < n; ++k) PHI->data[k] = 0.2;
    resize(sp, c2r.get(), {n, N, T});
    // Row k of each slice has nu - k degrees of freedom, here 11, 10 and 9. A new distribution
    // object for each draw carries no state from one draw to the next.
    for (int32_T s = 0; s < N * T; ++s)
      for (int32_T k = 0; k < n; ++k) c2r->data[k + n * s] = std::chi_squared_distribution<double>(nu - k)(rng);
    resize(sp, snr.get(), {m, N, T});
    for (int32_T k = 0; k < m * N * T; ++k) snr->data[k] = normal(rng);
    resize(sp, uu.get(), {N, T});
    for (int32_T k = 0; k < N * T; ++k) uu->data[k] = uniform(rng);
    resize(sp, uu0.get(), {T, 1});
    for (int32_T k = 0; k < T; ++k) uu0->data[k] = uniform(rng);
    const SamplerInputs in{p_sm0, yt, xt, nu, A, C, mu, PHI, Bm, V0inv, c2r, snr, uu, uu0};
    pgibbs_update(sp, in, MuCheckOrder::AfterProduct, p_sm, p_sminv, p_neff);
    print(p_sm->data, static_cast<size_t>(numel(p_sm.get())));
    print(p_sminv->data, static_cast<size_t>(numel(p_sminv.get())));
    print(p_neff->data, static_cast<size_t>(numel(p_neff.get())));

    // One generator call on the same variates.
    RealArray W(sp, 4);
    // The generator takes the particles and times as its two slice dimensions, so W is 3 x 3 x 50
    // x 10.
    gen_Inuwishinv(sp, c2r, snr, W);
    print(W->data, static_cast<size_t>(numel(W.get())));
  }

  // Beyond the small orders: BLAS, which may change with the core type.
  std::printf("BLAS\n");
  for (int32_T n : {kSmallOrder + 1, 40}) {
    const std::vector<double> A = spd(rng, n), B = spd(rng, n);
    std::vector<double> P(A.size());
    gemm(n, n, n, A.data(), B.data(), P.data());
    print(P.data(), P.size());
  }
  return 0;
}
