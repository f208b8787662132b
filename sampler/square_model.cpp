#include "sampler/square_model.h"

#include <cstring>

#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "runtime/error_catalogue.h"
#include "sampler/particle_lanes.h"

namespace ariw {

namespace {

// Fetches the cache lines of [p, p + count) doubles ahead of their use
// (none where count is 0: p may then be null, as the variates of order 1).
template <int Write>
void prefetch_doubles(const real_T* p, size_t count) {
  if (count == 0) return;
  const char* b = reinterpret_cast<const char*>(p);
  const char* e = reinterpret_cast<const char*>(p + count);
  for (; b < e; b += 64) __builtin_prefetch(b, Write, 3);
  __builtin_prefetch(e - 1, Write, 3);
}

bool is(const emxArray_real_T* a, int32_T r, int32_T c) {
  return a->numDimensions == 2 && a->size[0] == r && a->size[1] == c;
}

}  // namespace

bool well_formed(const SamplerInputs& in) {
  const emxArray_real_T* c2r = in.pg_c2r;
  if (c2r->numDimensions != 3) return false;
  const int32_T n = c2r->size[0], N = c2r->size[1], T = c2r->size[2];
  constexpr int32_T kMax = 2147483647;  // the loop-bound check's value
  if (n < 1 || N < 1 || T < 1 || n == kMax || N == kMax || T == kMax) return false;
  const emxArray_real_T* p0 = in.p_sm0;
  if (p0->numDimensions != 3 || p0->size[0] != n || p0->size[1] != n || p0->size[2] < T) return false;
  if (in.yt->numDimensions != 2 || in.yt->size[0] < T || in.yt->size[1] != n) return false;
  const int32_T p = in.PHI->numDimensions == 2 ? in.PHI->size[1] : -1;
  if (!is(in.PHI, n, p) || in.xt->numDimensions != 2 || in.xt->size[0] < T || in.xt->size[1] != p) return false;
  if (!is(in.mu, n, 1) || !is(in.B, n, n)) return false;
  if (T >= 2 && (!is(in.A, n, n) || !is(in.C, n, n))) return false;
  if (N >= 2) {
    const emxArray_real_T* snr = in.pg_snr;
    if (!is(in.V0inv, n, n) || snr->numDimensions != 3 || snr->size[0] != n * (n - 1) / 2 ||
        snr->size[1] < N || snr->size[2] < T)
      return false;
  }
  if (T >= 2) {
    const emxArray_real_T* uu = in.pg_uu;
    if (uu->numDimensions != 2 || uu->size[0] < N || uu->size[0] == kMax || uu->size[1] < T) return false;
  }
  return numel(in.pg_uu0) >= T;
}

bool square_keeps_scales(const SamplerInputs& in) {
  const int32_T n = in.pg_c2r->size[0];
  return in.pg_c2r->size[2] >= 2 && !finite_diagonal(n, in.A->data);
}

size_t square_doubles(int32_T n, int32_T N, int32_T T, bool keep_scales) {
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  // T - 1 scale slots where they are kept, one gathered slot.
  return nn * static_cast<size_t>(N) * (keep_scales ? static_cast<size_t>(T) : 1);
}

// Marks and parents for times 1 .. T-1 and 2 .. T, slot, parent_slot and firsts.
size_t square_ints(int32_T N, int32_T T) { return static_cast<size_t>(N) * (2 * static_cast<size_t>(T) + 1); }

SquareModel::SquareModel(const emlrtStack* sp, const SamplerInputs& in)
    : n(in.pg_c2r->size[0]), N(in.pg_c2r->size[1]), T(in.pg_c2r->size[2]), diagonal(false), keep_scales(false),
      buf(sp, 1), pd(sp), lu(sp) {
  const int32_T nn = n * n;
  resize(sp, buf.get(), {emlrtSizeMulR2012b(nn, 11 + 2 * kMaxLanes, sp) + 6 * n});
  pd.reserve(sp, n);
  lu.reserve(sp, n);
  real_T* q = buf->data;
  for (real_T** slot : {&At, &AS, &P, &Uinv, &L0}) {
    *slot = q;
    q += nn;
  }
  wish = q;  // 3 n-by-n
  q += 3 * nn;
  for (real_T** slot : {&lane_scales, &lane_prec}) {  // kMaxLanes n-by-n each
    *slot = q;
    q += kMaxLanes * nn;
  }
  for (real_T** slot : {&chosen_prec, &chosen_factor}) {
    *slot = q;
    q += nn;
  }
  dens = q;  // n-by-n, and 2n more
  q += nn + 2 * n;
  for (real_T** slot : {&v, &dlog, &bl, &m}) {
    *slot = q;
    q += n;
  }
  if (T >= 2) {
    transpose(n, n, in.A->data, At);
    diagonal = finite_diagonal(n, in.A->data);
    keep_scales = square_keeps_scales(in);
  }
}

void square_storage(SquareModel& w, real_T* doubles, int32_T* ints) {
  const size_t nn = static_cast<size_t>(w.n) * static_cast<size_t>(w.n);
  const size_t scale_slots = static_cast<size_t>(w.N) * static_cast<size_t>(w.T - 1);
  w.scales = w.keep_scales ? doubles : nullptr;
  w.gathered = doubles + (w.keep_scales ? nn * scale_slots : 0);
  w.scale_made = ints;
  w.slot = ints + scale_slots;
  w.parent_slot = w.slot + w.N;
  w.firsts = w.parent_slot + w.N;
  w.parents = w.firsts + w.N;
  std::memset(w.scale_made, 0, sizeof(int32_T) * scale_slots);
}

void square_gather(const real_T* indx, const real_T* p_st_prev, int32_T t, SquareModel& w) {
  const size_t nn = static_cast<size_t>(w.n) * static_cast<size_t>(w.n);
  int32_T* parents = w.parents + static_cast<size_t>(w.N) * static_cast<size_t>(t - 2);
  // First each particle's slot: its parent's, from a mark per parent (0:
  // none yet, else its slot + 1), or the next one where the particle is its
  // parent's first child, listed in firsts; without a branch, because the
  // marks are read at random, and a mispredicted branch on one would hold
  // back the reads of the next ones until its line arrived.
  std::memset(w.parent_slot, 0, sizeof(int32_T) * static_cast<size_t>(w.N));
  int32_T count = 0;
  for (int32_T i = 2; i <= w.N; ++i) {
    const int32_T p = static_cast<int32_T>(indx[i - 1]) - 1;
    parents[i - 1] = p + 1;
    const int32_T mark = w.parent_slot[p];
    const int32_T fresh = -static_cast<int32_T>(mark == 0);  // all ones for a first child
    const int32_T slot = ((mark - 1) & ~fresh) | (count & fresh);
    w.parent_slot[p] = slot + 1;
    w.slot[i - 1] = slot;
    w.firsts[count] = i;
    count -= fresh;
  }
  // Then the parents' states into their slots, in order. They are at random
  // across the previous time: each is fetched kAhead slots before it is
  // read, so that the cache misses of successive parents overlap.
  constexpr int32_T kAhead = 16;
  for (int32_T k = 0; k < count; ++k) {
    if (k + kAhead < count)
      prefetch_doubles<0>(p_st_prev + nn * static_cast<size_t>(parents[w.firsts[k + kAhead] - 1] - 1), nn);
    std::memcpy(w.gathered + nn * static_cast<size_t>(k),
                p_st_prev + nn * static_cast<size_t>(parents[w.firsts[k] - 1] - 1), sizeof(real_T) * nn);
  }
}

namespace {

// Slot of particle i (1-based) of time t (1-based, t < T) among the scales
// and their marks.
size_t scale_slot(const SquareModel& w, int32_T i, int32_T t) {
  return static_cast<size_t>(i - 1) + static_cast<size_t>(w.N) * static_cast<size_t>(t - 1);
}

// Where the scale of slot k goes: its kept slot, or that of lane l.
real_T* scale_at(const SquareModel& w, size_t k, int l) {
  const size_t nn = static_cast<size_t>(w.n) * static_cast<size_t>(w.n);
  return w.keep_scales ? w.scales + nn * k : w.lane_scales + nn * static_cast<size_t>(l);
}

// The gathered slot of particle i's parent (1-based i >= 2, t >= 2): its
// state, then its factor once made.
real_T* parent_gathered(const SquareModel& w, int32_T i) {
  const size_t nn = static_cast<size_t>(w.n) * static_cast<size_t>(w.n);
  return w.gathered + nn * static_cast<size_t>(w.slot[i - 1]);
}

// The proposal's scale factor L = Uinv' (Uinv from pdinv of the scale S)
// of a parent's state Sigma; L may be Sigma.
void parent_factor(const emlrtStack* sp, const SamplerInputs& in, const real_T* Sigma, real_T* S, real_T* L,
                   SquareModel& w) {
  const int32_T n = w.n;
  iwscale(n, in.A->data, w.At, in.C->data, in.nu, Sigma, w.AS, w.P, S, w.diagonal);
  pdinv(sp, n, S, nullptr, w.Uinv, w.pd);
  transpose(n, n, w.Uinv, L);
}

// The factor of particle i's parent (t >= 2), made when i is its first
// child and it is not made yet (a group may have made it). The parent's
// gathered slot holds its state; the scale goes to the parent's scale slot
// (the backward draw reads it there), the factor into the gathered slot,
// over the state, for the parent's other children, and the mark says it is
// made.
void make_factor(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t, const real_T* indx,
                 SquareModel& w) {
  if (w.firsts[w.slot[i - 1]] != i) return;
  const size_t k = scale_slot(w, static_cast<int32_T>(indx[i - 1]), t - 1);
  if (w.scale_made[k]) return;
  real_T* slot = parent_gathered(w, i);
  parent_factor(sp, in, slot, scale_at(w, k, 0), slot, w);
  w.scale_made[k] = 1;
}

// L0, the factor of V0inv, made at the first proposal of t = 1.
void make_initial_factor(const emlrtStack* sp, const SamplerInputs& in, SquareModel& w) {
  if (w.L0_made) return;
  pdinv(sp, w.n, in.V0inv->data, nullptr, w.Uinv, w.pd);
  transpose(w.n, w.n, w.Uinv, w.L0);
  w.L0_made = true;
}

const real_T* variates(const emxArray_real_T* a, int32_T i, int32_T t) {
  return a->data + static_cast<ptrdiff_t>(a->size[0]) * ((i - 1) + static_cast<ptrdiff_t>(a->size[1]) * (t - 1));
}

// PHI*x_t, once per time.
void make_v(const SamplerInputs& in, const real_T* x, SquareModel& w) {
  if (w.v_made) return;
  gemm(w.n, 1, in.PHI->size[1], in.PHI->data, x, w.v);
  w.v_made = true;
}

}  // namespace

bool square_group(const emlrtStack* sp, const SamplerInputs& in, int width, int32_T i, int32_T t,
                  const real_T* indx, real_T* prec, real_T* state, const real_T* y, const real_T* x, SquareModel& w,
                  real_T* logw) {
  const int32_T n = w.n;
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  ProposalLanes g;
  // The streams a group reads and writes in particle order, fetched a few
  // groups ahead: beyond the second-level cache at large N they would
  // otherwise arrive one miss at a time.
  constexpr int32_T kAheadGroups = 4;
  const int32_T ahead = i + kAheadGroups * width;
  if (ahead + width - 1 <= w.N) {
    const size_t span = nn * static_cast<size_t>(width);
    prefetch_doubles<1>(state + nn * kAheadGroups * width, span);
    prefetch_doubles<0>(variates(in.pg_c2r, ahead, t), static_cast<size_t>(n) * width);
    prefetch_doubles<0>(variates(in.pg_snr, ahead, t), static_cast<size_t>(in.pg_snr->size[0]) * width);
  }
  if (t >= 2) {
    // The factors of the group's first children, all lanes at once. A
    // parent's factor of time t - 1 is made at t only, at its first child,
    // by the group of that child or, where the group declines, one by one
    // after it: never before the group, so its mark (at random in a block
    // that the sweep's stores have evicted from the cache by now) is not
    // read. The lanes beyond the width are not read: f is not cleared.
    FactorLanes f;
    f.model = {in.A->data, w.At, in.C->data, in.nu, w.diagonal};
    size_t slots[kMaxLanes];
    bool any = false;
    for (int l = 0; l < width; ++l) {
      const int32_T il = i + l;
      slots[l] = scale_slot(w, static_cast<int32_T>(indx[il - 1]), t - 1);
      f.active[l] = w.firsts[w.slot[il - 1]] == il;
      any = any || f.active[l];
      f.L[l] = parent_gathered(w, il);
      f.Sigma[l] = f.L[l];  // the parent's state where active
      f.S[l] = scale_at(w, slots[l], l);
    }
    if (any && !factor_lanes(width, n, f)) return false;
    for (int l = 0; l < width; ++l)
      if (f.active[l]) w.scale_made[slots[l]] = 1;
  }
  for (int l = 0; l < width; ++l) {
    const int32_T il = i + l;
    if (t == 1) {
      // The first proposal of the sweep is particle 2, the first lane of
      // the first group: its factor is made (and may fail) before anything
      // else of it, as in the scalar order.
      make_initial_factor(sp, in, w);
      g.L[l] = w.L0;
    } else {
      g.L[l] = parent_gathered(w, il);
    }
    g.c[l] = variates(in.pg_c2r, il, t);
    g.z[l] = variates(in.pg_snr, il, t);
    g.prec[l] = prec + nn * l;
    g.state[l] = state + nn * l;
  }
  make_v(in, x, w);
  g.y = y;
  g.v = w.v;
  g.mu = in.mu->data;
  g.B = in.B->data;
  return proposal_lanes(width, n, g, logw);
}

const real_T* square_precision(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t,
                               const real_T* p_st, SquareModel& w) {
  const int32_T n = w.n;
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  if (i == 1) {
    pdinv(sp, n, in.p_sm0->data + nn * static_cast<size_t>(t - 1), w.chosen_prec, nullptr, w.pd);
    return w.chosen_prec;
  }
  const real_T* L = w.L0;
  if (t >= 2) {
    const size_t parent = static_cast<size_t>(
        w.parents[static_cast<size_t>(i - 1) + static_cast<size_t>(w.N) * static_cast<size_t>(t - 2)]);
    const real_T* Sigma = p_st + nn * ((parent - 1) + static_cast<size_t>(w.N) * static_cast<size_t>(t - 2));
    parent_factor(sp, in, Sigma, w.lane_scales, w.chosen_factor, w);
    L = w.chosen_factor;
  }
  mywishrnd(sp, n, L, variates(in.pg_c2r, i, t), variates(in.pg_snr, i, t), w.chosen_prec, w.wish);
  return w.chosen_prec;
}

real_T square_particle(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t, const real_T* indx,
                       real_T* prec, real_T* state, const real_T* y, const real_T* x, SquareModel& w) {
  const int32_T n = w.n;
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  if (i > 1) {
    // The proposal's scale factor L = Uinv', Uinv from pdinv of the scale.
    const real_T* L;
    if (t == 1) {
      make_initial_factor(sp, in, w);
      L = w.L0;
    } else {
      make_factor(sp, in, i, t, indx, w);
      L = parent_gathered(w, i);
    }
    mywishrnd(sp, n, L, variates(in.pg_c2r, i, t), variates(in.pg_snr, i, t), prec, w.wish);
    pdinv(sp, n, prec, state, nullptr, w.pd);
  } else {
    const real_T* ref = in.p_sm0->data + nn * (t - 1);
    pdinv(sp, n, ref, prec, nullptr, w.pd);
    std::memcpy(state, ref, sizeof(real_T) * static_cast<size_t>(nn));
  }

  // The observation mean (PHI*x + mu) + B*log(diag(state)).
  make_v(in, x, w);
  for (int32_T k = 0; k < n; ++k) w.dlog[k] = state[k * (n + 1)];
  for (int32_T k = 0; k < n; ++k)
    if (w.dlog[k] < 0.0) error_domain(sp, "log");
  for (int32_T k = 0; k < n; ++k) w.dlog[k] = muDoubleScalarLog(w.dlog[k]);
  gemm(n, 1, n, in.B->data, w.dlog, w.bl);
  const real_T* mu = in.mu->data;
  for (int32_T k = 0; k < n; ++k) w.m[k] = (w.v[k] + mu[k]) + w.bl[k];
  return logmvnpdf(sp, n, y, w.m, state, prec, w.lu, w.dens);
}

bool square_backward_group(const SamplerInputs& in, int width, int32_T i, int32_T t, const real_T* Sigma,
                           const real_T* Xinv, SquareModel& w, real_T* logw) {
  const int32_T n = w.n;
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  BackwardLanes b{{}, {}, {}, Xinv, {in.A->data, w.At, in.C->data, in.nu, w.diagonal}};
  for (int l = 0; l < width; ++l) {
    const size_t k = scale_slot(w, i + l, t);
    b.made[l] = w.keep_scales && w.scale_made[k];
    b.Psi[l] = b.made[l] ? scale_at(w, k, l) : Sigma + nn * l;
    b.Sigma[l] = Sigma + nn * l;
  }
  return backward_lanes(width, n, b, logw);
}

real_T square_backward_weight(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t,
                              const real_T* Sigma, const real_T* Xinv, SquareModel& w) {
  const int32_T n = w.n;
  const size_t k = scale_slot(w, i, t);
  real_T* S = scale_at(w, k, 0);
  if (!w.keep_scales || !w.scale_made[k])
    iwscale(n, in.A->data, w.At, in.C->data, in.nu, Sigma, w.AS, w.P, S, w.diagonal);
  return logiwishpdf_propto(sp, n, S, in.nu, Xinv, w.lu, w.dens);
}

}  // namespace ariw
