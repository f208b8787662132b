// The estimator filter's per-particle work several particles at a time
// (linalg/lanes.h), for orders 1 to kFilterLanesMaxOrder: eight where the
// processor has AVX-512, four where it has AVX2. Each lane performs the
// scalar filter's operations in their order (estimation/dense.h,
// estimation/lanes_math.h), so the filter's outputs are the same bits at
// every width and on the scalar path. A group of width W covers `count`
// (1 to W) particles; the lanes beyond count repeat the last one and are
// not stored. The arrays of pointers have at least W entries.
#pragma once

#include <cstdint>

namespace ariw {
namespace estimation {

constexpr int32_t kFilterLanesMaxOrder = 12;
constexpr int kMaxFilterLanes = 8;

// The width of the filter's groups: 8, 4 or 0 (the scalar path), the
// widest the processor serves under the cap set_filter_lanes sets (0, 4 or
// 8; -1 restores the default, no cap: tests and benchmarks that compare the
// paths).
int filter_lanes_width();
void set_filter_lanes(int width);

// Whether run_filter takes the lanes at order n: a width above 0 and n
// within the kernels' orders.
bool filter_lanes_enabled(int32_t n);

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
bool parent_group(int width, const ParentLanes& g, int32_t i0, int32_t count, double* ldpsi, double* evec, double* lv,
                  double* factor, uint8_t* factor_ok);

// sigma_l = L_l (Z_l Z_l')^-1 L_l' for l < count: factors L_l and Bartlett
// factors Z_l (n*n each, of which only the diagonal and the lower
// triangle are read), results into sigma[l].
void bartlett_group(int width, int32_t n, const double* const L[], const double* const Z[], int32_t count,
                    double* const sigma[]);

// The B correction's log weights -(q(y - mu - PHI x - B log diag S) -
// q(e)) / 2 of particles S_l with residuals e_l, q the quadratic form in
// S_l^-1, into lw[l] for l < count; false when some S_l is not positive
// definite.
bool child_weight_group(int width, int32_t n, const double* B, const double* e0, const double* const S[],
                        const double* const e[], int32_t count, double* lw);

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
void backward_group(int width, const FilterBackwardLanes& g, int32_t i0, int32_t count, double* lv);

// out[i] = xexp(x[i] - shift) for i < count, on the lanes of
// filter_lanes_width (where above 0); out may alias x.
void exp_shifted(const double* x, double shift, int32_t count, double* out);

// scale[i] = polar_scale(q[i]) for i < count, on the lanes of
// filter_lanes_width (where above 0).
void polar_scales(const double* q, int32_t count, double* scale);

// xlog and xexp of `width` (4 or 8, served by the processor) arguments on
// the lanes (for the tests of their bits).
void xlog_lanes_of(int width, const double* x, double* out);
void xexp_lanes_of(int width, const double* x, double* out);

}  // namespace estimation
}  // namespace ariw
