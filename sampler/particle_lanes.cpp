/*
 * Compiles the group templates twice, for four lanes and for eight, each in its own namespace, and
 * forwards a call to the copy its width selects. That width comes from particle_lanes, which
 * lowers the processor's widest to a cap set by the program or the environment.
 */
#include "sampler/particle_lanes.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "linalg/lanes.h"
#include "runtime/host.h"
#include "sampling/log_densities.h"

namespace ariw {

namespace {

// The groups of each width, from one source.
namespace lanes4_groups {
namespace Lw = lanes;
using Lw::M;
using Lw::V;
constexpr int W = Lw::kWidth;
#define ARIW_LANES_TARGET ARIW_LANES
#include "sampler/particle_lanes_groups.h"
#undef ARIW_LANES_TARGET
}  // namespace lanes4_groups

namespace lanes8_groups {
namespace Lw = lanes8;
using Lw::M;
using Lw::V;
constexpr int W = Lw::kWidth;
#define ARIW_LANES_TARGET ARIW_LANES8
#include "sampler/particle_lanes_groups.h"
#undef ARIW_LANES_TARGET
}  // namespace lanes8_groups

// The cap ARIW_PARTICLE_LANES asks for (-1: none, the default).
int environment_cap() {
  const char* v = std::getenv("ARIW_PARTICLE_LANES");
  if (v == nullptr) return -1;
  if (std::strcmp(v, "0") == 0) return 0;
  if (std::strcmp(v, "4") == 0) return 4;
  if (std::strcmp(v, "8") == 0) return 8;
  // Other text, such as "16" or "04", sets no cap.
  return -1;
}

// The cap set_particle_lanes asks for; -1: none (the environment's).
std::atomic<int> g_cap{-1};

}  // namespace

int particle_lanes() {
  // Evaluated at the first call, so later changes to the variable are not seen.
  static const int environment = environment_cap();
  const int set = g_cap.load(std::memory_order_relaxed);
  const int cap = set >= 0 ? set : environment;
  const int width = widest_lanes();
  // A cap can lower the width but not raise it: 8 where the widest is 4 still gives 4.
  return cap >= 0 && cap < width ? cap : width;
}

void set_particle_lanes(int width) { g_cap.store(width, std::memory_order_relaxed); }

bool proposal_lanes(int width, int32_T n, const ProposalLanes& g, real_T* logw) {
  // A width of 0 would also run the four-lane code, so callers must rule it out first.
  return width == 8 ? lanes8_groups::proposal(n, g, logw) : lanes4_groups::proposal(n, g, logw);
}

bool backward_lanes(int width, int32_T n, const BackwardLanes& b, real_T* logw) {
  return width == 8 ? lanes8_groups::backward(n, b, logw) : lanes4_groups::backward(n, b, logw);
}

bool factor_lanes(int width, int32_T n, const FactorLanes& f) {
  return width == 8 ? lanes8_groups::factor(n, f) : lanes4_groups::factor(n, f);
}

}  // namespace ariw
