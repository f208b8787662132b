// The Bartlett factors of the estimator filter's inverse-Wishart draws:
// Z lower triangular with Z_jj^2 ~ chi-square(d - j) (0-based j) and
// standard normals below, drawn column by column from the stream.
#pragma once

#include <cstdint>

#include "estimation/random_stream.h"

namespace ariw {
namespace estimation {

// The constants of the factor's chi-squares at d degrees of freedom
// (laws[j] those of chi-square(d - j)), made once per time step rather
// than per draw.
void bartlett_laws(double d, int32_t n, GammaLaw* laws);

// One factor into Z (n*n): only the diagonal and the lower triangle are
// written, the products that use Z read nothing above its diagonal.
void draw_bartlett_factor(const GammaLaw* laws, int32_t n, RandomStream& rs, double* Z);

// count factors into Z[0..count-1]: the same words of the stream, the
// same bits and the same stream afterwards as count calls of
// draw_bartlett_factor in turn. The polar method's logarithms, divisions
// and square roots of the whole group are made on the filter's lanes
// (filter_lanes_width; one at a time where it is 0): the points of the
// unit disc are found first, on the assumption that every chi-square's
// first trial is accepted (nearly always the case), and from the first
// factor where one is not, the factors are drawn again one at a time.
// n at most kFilterLanesMaxOrder, count at most kMaxFilterLanes.
void draw_bartlett_factors(const GammaLaw* laws, int32_t n, int32_t count, RandomStream& rs, double* const Z[]);

}  // namespace estimation
}  // namespace ariw
