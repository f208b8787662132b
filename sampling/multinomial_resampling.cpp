#include "sampling/multinomial_resampling.h"

#include "runtime/checks.h"

namespace ariw {

namespace {

// cw(j) = cw(j-1) + w(j), one addition at a time in increasing j. Returns
// whether cw is non-decreasing and free of NaN, where a binary search finds
// the same index as the scan.
bool cumulate(const emlrtStack* sp, const emxArray_real_T* w, emxArray_real_T* cw,
              const source_location& loc = ARIW_HERE) {
  const int32_T N = numel(w);
  resize(sp, cw, {1, N}, loc);
  if (N == 0) return false;
  check_loop_bound(sp, N, loc);
  real_T* c = cw->data;
  const real_T* x = w->data;
  // The running sum stays in a register: c and x may be one array for all
  // the compiler knows, so c(j-1) would otherwise be reloaded after each
  // store.
  real_T acc = x[0];
  c[0] = acc;
  bool ordered = !muDoubleScalarIsNaN(acc);
  for (int32_T j = 1; j < N; ++j) {
    const real_T next = acc + x[j];
    ordered = ordered & (next >= acc);  // false when either is NaN
    c[j] = next;
    acc = next;
  }
  return ordered;
}

// The first index in [lo, hi) whose cumulative weight exceeds u, hi when
// none does, by bisection; cw non-decreasing and NaN-free on that range.
int32_T bisect(const emlrtStack* sp, const real_T* c, int32_T lo, int32_T hi, real_T u) {
  while (lo < hi) {
    const int32_T mid = lo + (hi - lo) / 2;
    if (c[mid] > u) {
      hi = mid;
    } else {
      lo = mid + 1;
      emlrtPollInterrupt(sp);
    }
  }
  return lo;
}

// bisect(c, lo, hi, u) for a guide's range, whose length is one on average:
// up to four entries are counted, lo + #{j in [lo, hi): c(j) <= u}, the
// same index where cw is non-decreasing and u not NaN, without a branch on
// the weights, so that the searches of successive uniforms overlap instead
// of each waiting for a mispredicted branch (at large N their reads leave
// the first-level cache). Longer ranges are bisected. c has N > 0 entries
// and lo <= N.
int32_T guided_search(const emlrtStack* sp, const real_T* c, int32_T N, int32_T lo, int32_T hi, real_T u) {
  if (hi - lo > 4) return bisect(sp, c, lo, hi, u);
  emlrtPollInterrupt(sp);  // the window's scan, like a step of the bisection
  int32_T j = lo;
  for (int32_T m = 0; m < 4; ++m) {
    const int32_T q = lo + m < N ? lo + m : N - 1;  // in range; counted only below hi
    j += static_cast<int32_T>((lo + m < hi) & (c[q] <= u));
  }
  return j;
}

// 1 + the number of leading cumulative weights not greater than u. A
// comparison with NaN is false, so the scan goes on past it. Where cw is
// non-decreasing and NaN-free, "cw(j) > u" is false up to some j and true
// from there on (false throughout for a NaN u), and the binary search for
// that first true j gives exactly the scan's index.
real_T draw(const emlrtStack* sp, const emxArray_real_T* cw, bool ordered, real_T u) {
  const int32_T N = numel(cw);
  if (N == 0) return 1.0;
  const real_T* c = cw->data;
  if (ordered) return static_cast<real_T>(bisect(sp, c, 0, N, u) + 1);
  for (int32_T j = 0; j < N; ++j) {
    if (c[j] > u) return static_cast<real_T>(j + 1);
    emlrtPollInterrupt(sp);
  }
  return static_cast<real_T>(N + 1);
}

// A guide to the ordered cumulative weights for many uniforms: K = N
// buckets, bucket(x) = floor(x*K/total) clamped to 0..K, and start(b) the
// number of weights whose cumulative weight falls in a bucket below b.
// bucket is non-decreasing in x, so every j below start(bucket(u)) has
// cw(j) < u and every j from start(bucket(u) + 1) on has cw(j) > u: the
// bisection between those two gives the index the full bisection gives,
// in a few steps whatever N. Made only for ordered weights whose scale
// K/total is finite and positive; false otherwise.
struct Guide {
  real_T scale = 0;
  int32_T K = 0;
  const int32_T* start = nullptr;
  int32_T bucket(real_T x) const {
    const real_T q = x * scale;
    if (!(q > 0.0)) return 0;
    return q >= K ? K : static_cast<int32_T>(q);
  }
};

bool make_guide(const emlrtStack* sp, const emxArray_real_T* cw, bool ordered, emxArray_int32_T* start,
                Guide& g) {
  // Sized whatever the weights, so that the allocations do not depend on
  // them; no guide where N + 2 entries would not fit.
  const int32_T N = numel(cw);
  const bool fits = N <= 2147483645;
  resize(sp, start, {fits ? N + 2 : 0});
  if (!ordered || N == 0 || !fits) return false;
  const real_T* c = cw->data;
  const real_T total = c[N - 1];
  g.K = N;
  g.scale = static_cast<real_T>(N) / total;
  if (!(total > 0.0) || !(g.scale > 0.0) || muDoubleScalarIsInf(g.scale)) return false;
  // start(b) = #{j : bucket(cw(j)) < b}: a count per bucket, then their
  // running sums (no branch on how many buckets a weight spans).
  int32_T* st = start->data;
  for (int32_T b = 0; b <= N + 1; ++b) st[b] = 0;
  for (int32_T j = 0; j < N; ++j) ++st[g.bucket(c[j]) + 1];
  for (int32_T b = 1; b <= N + 1; ++b) st[b] += st[b - 1];
  g.start = st;
  return true;
}

}  // namespace

void multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, const emxArray_real_T* uu,
                            emxArray_real_T* indx, ResampleWork& work) {
  const bool ordered = cumulate(sp, w, work.cw);
  Guide g;
  const bool guided = make_guide(sp, work.cw, ordered, work.guide, g);
  const int32_T M = numel(uu);
  resize(sp, indx, {M});
  zero_fill(indx);
  check_loop_bound(sp, M);
  for (int32_T k = 0; k < M; ++k) {
    const real_T u = uu->data[k];
    if (guided && !muDoubleScalarIsNaN(u)) {
      const int32_T b = g.bucket(u);
      indx->data[k] = static_cast<real_T>(guided_search(sp, work.cw->data, g.K, g.start[b], g.start[b + 1], u) + 1);
    } else {
      indx->data[k] = draw(sp, work.cw, ordered, u);
    }
    emlrtPollInterrupt(sp);
  }
}

real_T b_multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, real_T u, ResampleWork& work) {
  const bool ordered = cumulate(sp, w, work.cw);
  return draw(sp, work.cw, ordered, u);
}

// The linear scan alone, for comparing the two searches.
real_T scan_multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, real_T u, ResampleWork& work) {
  cumulate(sp, w, work.cw);
  return draw(sp, work.cw, false, u);
}

}  // namespace ariw
