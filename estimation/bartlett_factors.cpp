#include "estimation/bartlett_factors.h"

#include <cmath>
#include <cstring>

#include "estimation/filter_lanes.h"

namespace ariw {
namespace estimation {

void bartlett_laws(double d, int32_t n, GammaLaw* laws) {
  for (int32_t j = 0; j < n; ++j) laws[j] = gamma_law(0.5 * (d - j));
}

void draw_bartlett_factor(const GammaLaw* laws, int32_t n, RandomStream& rs, double* Z) {
  for (int32_t j = 0; j < n; ++j) {
    Z[j + j * n] = std::sqrt(chi_square(rs, laws[j]));
    for (int32_t i = j + 1; i < n; ++i) Z[i + j * n] = normal(rs);
  }
}

namespace {

constexpr int32_t kMaxNormals = kMaxFilterLanes * kFilterLanesMaxOrder * (kFilterLanesMaxOrder + 1) / 2;
constexpr int32_t kMaxPoints = kMaxNormals / 2 + 1;

// Where the stream stands before a factor of the group: enough to put it
// back there.
struct StreamPlace {
  uint32_t ctr2, ctr3;
  int32_t used;
  bool has_spare;
  int32_t last_point;  // the point whose second normal is the spare; -1: the spare the group started with
};

// The group's points of the unit disc and, in the order the factors use
// them, their normals: 2m is the first of point m, 2m + 1 its second, -1
// the spare the stream held at the group's start.
struct GroupPoints {
  double u[kMaxPoints], v[kMaxPoints], q[kMaxPoints], scale[kMaxPoints];
  int32_t count = 0, last = -1;
  int32_t source[kMaxNormals];
  double trial_uniform[kMaxFilterLanes * kFilterLanesMaxOrder];
};

// normal(c) without its scale: the source of the normal it would return.
int32_t next_normal_source(RandomStream& c, GroupPoints& g) {
  if (c.has_spare) {
    c.has_spare = false;
    return g.last < 0 ? -1 : 2 * g.last + 1;
  }
  for (;;) {
    const double u = 2.0 * uniform(c) - 1.0, v = 2.0 * uniform(c) - 1.0;
    const double q = u * u + v * v;
    if (q >= 1.0 || q == 0.0) continue;
    const int32_t m = g.count++;
    g.u[m] = u;
    g.v[m] = v;
    g.q[m] = q;
    g.last = m;
    c.has_spare = true;
    return 2 * m;
  }
}

double normal_of(const GroupPoints& g, int32_t source, double spare) {
  if (source < 0) return spare;
  const int32_t m = source >> 1;
  return ((source & 1) ? g.v[m] : g.u[m]) * g.scale[m];
}

// The stream's spare_normal after point m (its second normal; m < 0: the
// spare the group started with), whether or not it is still to be used.
double spare_after(const GroupPoints& g, int32_t m, double spare) { return m < 0 ? spare : normal_of(g, 2 * m + 1, spare); }

bool same_counter(const StreamPlace& p, const uint32_t ctr[4]) { return p.ctr2 == ctr[2] && p.ctr3 == ctr[3]; }

// rs (the stream at the group's start) to place p, reached by the cursor
// c: the buffer of p's blocks is rs's own, c's, or made again.
void put_back(RandomStream& rs, const RandomStream& c, const GroupPoints& g, const StreamPlace& p) {
  if (!same_counter(p, rs.ctr)) {
    if (same_counter(p, c.ctr)) {
      std::memcpy(rs.word, c.word, sizeof rs.word);
      std::memcpy(rs.unit, c.unit, sizeof rs.unit);
      rs.ctr[2] = p.ctr2;
      rs.ctr[3] = p.ctr3;
    } else {
      const uint64_t end = (static_cast<uint64_t>(p.ctr3) << 32) | p.ctr2, start = end - kStreamBlocks;
      rs.ctr[2] = static_cast<uint32_t>(start);
      rs.ctr[3] = static_cast<uint32_t>(start >> 32);
      refill(rs);
    }
  }
  rs.used = p.used;
  rs.has_spare = p.has_spare;
  rs.spare_normal = spare_after(g, p.last_point, rs.spare_normal);
}

}  // namespace

void draw_bartlett_factors(const GammaLaw* laws, int32_t n, int32_t count, RandomStream& rs, double* const Z[]) {
  bool whole_shapes = true;  // shapes below 1 draw one more uniform per chi-square
  for (int32_t j = 0; j < n; ++j) whole_shapes = whole_shapes && laws[j].shape >= 1.0;
  if (!whole_shapes) {
    for (int32_t l = 0; l < count; ++l) draw_bartlett_factor(laws, n, rs, Z[l]);
    return;
  }
  const int32_t per_factor = n * (n + 1) / 2;
  GroupPoints g;
  StreamPlace place[kMaxFilterLanes];
  int32_t first = 0;
  while (first < count) {
    // The stream's words for factors first..count-1, on the assumption
    // that every chi-square's first trial is accepted: the cursor c moves
    // as the draws would, and the points need no logarithm to be found.
    RandomStream c = rs;
    g.count = 0;
    g.last = -1;
    int32_t k = 0;
    for (int32_t l = first; l < count; ++l) {
      place[l] = StreamPlace{c.ctr[2], c.ctr[3], c.used, c.has_spare, g.last};
      for (int32_t j = 0; j < n; ++j) {
        g.source[k++] = next_normal_source(c, g);
        g.trial_uniform[(l - first) * n + j] = uniform(c);
        for (int32_t i = j + 1; i < n; ++i) g.source[k++] = next_normal_source(c, g);
      }
    }
    polar_scales(g.q, g.count, g.scale);
    // The factors in turn, up to the first whose trial is rejected.
    int32_t rejected = count;
    for (int32_t l = first; l < count && rejected == count; ++l) {
      double* z = Z[l];
      const int32_t* src = g.source + (l - first) * per_factor;
      const double* tu = g.trial_uniform + (l - first) * n;
      for (int32_t j = 0; j < n; ++j) {
        const double x = normal_of(g, *src++, rs.spare_normal);
        double v;
        if (!gamma_trial(laws[j], x, v) || !gamma_accepts(laws[j], x, v, tu[j])) {
          rejected = l;
          break;
        }
        z[j + j * n] = std::sqrt(2.0 * (laws[j].d * v));
        for (int32_t i = j + 1; i < n; ++i) z[i + j * n] = normal_of(g, *src++, rs.spare_normal);
      }
    }
    if (rejected == count) {
      const double spare = spare_after(g, g.last, rs.spare_normal);
      rs = c;
      rs.spare_normal = spare;
      return;
    }
    // From the rejected factor the words differ: it is drawn one step at
    // a time, the rest again as a group.
    put_back(rs, c, g, place[rejected]);
    draw_bartlett_factor(laws, n, rs, Z[rejected]);
    first = rejected + 1;
  }
}

}  // namespace estimation
}  // namespace ariw
