/*
 * Runs the filter's inner loops on 4 or 8 SIMD lanes, picked at run time. The same kernel source
 * is compiled once per width, and the functions below forward to one of the two copies. The filter
 * reads the width once per run, cuts its particles into groups of that many and passes the width
 * to each group call. The array functions look the width up themselves and have a scalar path for
 * width 0.
 */
#include "estimation/filter_lanes.h"

#include <atomic>

#include "estimation/random_stream.h"
#include "estimation/scalar_math.h"
#include "linalg/lanes.h"

namespace ariw {
namespace estimation {

namespace {

static_assert(kFilterLanesMaxOrder == lanes::kMaxOrder, "the orders of the kernels");
// The filter's pointer arrays hold kMaxFilterLanes entries and are filled up to the width, so
// wider lanes would overrun them.
static_assert(kMaxFilterLanes == lanes8::kWidth, "the widest lanes");

// The groups of each width, from one source.
namespace filter4 {
namespace Lw = lanes;
using Lw::M;
using Lw::V;
constexpr int W = Lw::kWidth;
#define ARIW_LANES_TARGET ARIW_LANES
#include "estimation/lanes_math.h"
#include "estimation/filter_lanes_groups.h"
#undef ARIW_LANES_TARGET
}  // namespace filter4

namespace filter8 {
namespace Lw = lanes8;
using Lw::M;
using Lw::V;
constexpr int W = Lw::kWidth;
// The kernel headers are included a second time here, so an include guard in them would leave
// filter8 without its functions.
#define ARIW_LANES_TARGET ARIW_LANES8
#include "estimation/lanes_math.h"
#include "estimation/filter_lanes_groups.h"
#undef ARIW_LANES_TARGET
}  // namespace filter8

// Negative means no cap; 0 turns the lanes off.
std::atomic<int> g_cap{-1};

}  // namespace

// The cap can only lower the width: a cap of 4 on 8 lanes gives 4, a cap of 8 on 4 lanes gives 4.
int filter_lanes_width() {
  const int cap = g_cap.load(std::memory_order_relaxed), width = widest_lanes();
  return cap >= 0 && cap < width ? cap : width;
}

bool filter_lanes_enabled(int32_t n) { return filter_lanes_width() > 0 && n >= 1 && n <= kFilterLanesMaxOrder; }

void set_filter_lanes(int width) { g_cap.store(width, std::memory_order_relaxed); }

// A false return ends the filter run with -Inf, while a zero in factor_ok matters only if
// resampling picks that parent. Any width but 8 takes the 4-lane copy, so width 0 must not get
// here.
bool parent_group(int width, const ParentLanes& g, int32_t i0, int32_t count, double* ldpsi, double* evec,
                  double* lv, double* factor, uint8_t* factor_ok) {
  return width == 8 ? filter8::parent(g, i0, count, ldpsi, evec, lv, factor, factor_ok)
                    : filter4::parent(g, i0, count, ldpsi, evec, lv, factor, factor_ok);
}

void bartlett_group(int width, int32_t n, const double* const L[], const double* const Z[], int32_t count,
                    double* const sigma[]) {
  if (width == 8)
    filter8::bartlett(n, L, Z, count, sigma);
  else
    filter4::bartlett(n, L, Z, count, sigma);
}

// A short last group still needs S and e set for every lane: with N = 10 and width 8 it has count
// 2, and the caller repeats particle 9 in the spare lanes.
bool child_weight_group(int width, int32_t n, const double* B, const double* e0, const double* const S[],
                        const double* const e[], int32_t count, double* lw) {
  return width == 8 ? filter8::child_weight(n, B, e0, S, e, count, lw)
                    : filter4::child_weight(n, B, e0, S, e, count, lw);
}

void backward_group(int width, const FilterBackwardLanes& g, int32_t i0, int32_t count, double* lv) {
  if (width == 8)
    filter8::backward(g, i0, count, lv);
  else
    filter4::backward(g, i0, count, lv);
}

void exp_shifted(const double* x, double shift, int32_t count, double* out) {
  const int width = filter_lanes_width();
  int32_t i = width == 8 ? filter8::exp_shifted_groups(x, shift, count, out)
              : width == 4 ? filter4::exp_shifted_groups(x, shift, count, out)
                           : 0;
  // Takes up where the groups stopped, or does the whole array when i is 0.
  for (; i < count; ++i) out[i] = xexp(x[i] - shift);
}

void polar_scales(const double* q, int32_t count, double* scale) {
  const int width = filter_lanes_width();
  if (width == 8)
    filter8::polar_scale_groups(q, count, scale);
  else if (width == 4)
    filter4::polar_scale_groups(q, count, scale);
  else
    for (int32_t i = 0; i < count; ++i) scale[i] = polar_scale(q[i]);
}

void xlog_lanes_of(int width, const double* x, double* out) {
  if (width == 8)
    filter8::log_of(x, out);
  else
    filter4::log_of(x, out);
}

void xexp_lanes_of(int width, const double* x, double* out) {
  if (width == 8)
    filter8::exp_of(x, out);
  else
    filter4::exp_of(x, out);
}

}  // namespace estimation
}  // namespace ariw
