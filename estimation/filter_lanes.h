// The estimator filter's per-particle work four particles at a time
// (linalg/lanes.h), for orders 1 to kFilterLanesMaxOrder on processors with
// AVX2. Each lane performs the scalar filter's operations in their order
// (estimation/dense.h, estimation/lanes_math.h), so the filter's outputs
// are the same bits on either path. A group covers `count` (1 to 4)
// particles; the lanes beyond count repeat the last one and are not stored.
#pragma once

#include <cstdint>

namespace ariw {
namespace estimation {

constexpr int32_t kFilterLanesMaxOrder = 12;

// Whether run_filter takes the four-lane path at order n: the processor
// has AVX2, n is within the kernels' orders, and tests have not switched
// it off (set_filter_lanes).
bool filter_lanes_enabled(int32_t n);
void set_filter_lanes(bool on);

// What the parents' work at time t >= 1 reads.
struct ParentLanes {
  int32_t n;
  double k, nu, lgm;        // nu - n - 1, nu, the predictive constant at nu
  const double* C;          // n*n
  const double* a;          // n
  const double* B;          // n*n, or null when B = 0
  const double* e0;         // n: y_t - mu - PHI x_t
  const double* sig_prev;   // the particles of t - 1, n*n each
  const double* lw_prev;    // their log weights
};

// Parents i0 .. i0+count-1: transition scale Psi, log |Psi| into ldpsi,
// the residual e (n per parent) into evec, the log predictive weight into
// lv, and the factor of Psi + e e' (n*n per parent) into factor with
// factor_ok false where it is not positive definite. False when some
// Psi is not positive definite (the filter's rejection).
bool parent_group(const ParentLanes& g, int32_t i0, int32_t count, double* ldpsi, double* evec, double* lv,
                  double* factor, uint8_t* factor_ok);

// sigma_l = L_l (Z_l Z_l')^-1 L_l' for l < count: factors L_l and Bartlett
// factors Z_l (n*n each, of which only the diagonal and the lower
// triangle are read), results into sigma[l].
void bartlett_group(int32_t n, const double* const L[4], const double* const Z[4], int32_t count,
                    double* const sigma[4]);

// The B correction's log weights -(q(y - mu - PHI x - B log diag S) -
// q(e)) / 2 of particles S_l with residuals e_l, q the quadratic form in
// S_l^-1, into lw[l] for l < count; false when some S_l is not positive
// definite.
bool child_weight_group(int32_t n, const double* B, const double* e0, const double* const S[4],
                        const double* const e[4], int32_t count, double* lw);

// The backward draw's log weights of particles i0 .. i0+count-1 of a time
// t: lv[i] = (logw[i] + nu/2 ldpsi[i]) - k/2 (trCS + sum_ab coef_ab X_i,ab S_ab),
// coef_ab = a_a a_b, S the inverse of the state drawn at t + 1, X_i the
// particles (n*n each, from sigma), ldpsi their log |Psi| at t + 1.
struct FilterBackwardLanes {
  int32_t n;
  const double* coef;   // n*n
  const double* S;      // n*n
  const double* sigma;  // the particles of t
  const double* logw;   // their log weights
  const double* ldpsi;  // and log |Psi| at t + 1
  double half_nu, half_k, trCS;
};
void backward_group(const FilterBackwardLanes& g, int32_t i0, int32_t count, double* lv);

// out[i] = xexp(x[i] - shift) for i < count, on the lanes where
// filter_lanes_enabled; out may alias x.
void exp_shifted(const double* x, double shift, int32_t count, double* out);

// xlog and xexp of four arguments on the lanes (for the tests of their bits).
void xlog_four(const double x[4], double out[4]);
void xexp_four(const double x[4], double out[4]);

}  // namespace estimation
}  // namespace ariw
