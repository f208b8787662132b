// Logarithm, exponential, log1p, log-gamma, digamma and power of the estimator, computed by
// our own code in plain double arithmetic. The C library picks among
// implementations by processor (with and without fused multiply-adds) and
// they round some arguments differently; these give the same bits on every
// machine, so that a chain's draws do not depend on where it ran.
// xlog and xexp are within 1 ulp of the exact value (the classic argument
// reductions and minimax polynomials of Sun's fdlibm); xlog1p within a few
// ulp; xlgamma within 3e-14 of the exact value times max(1, its magnitude),
// for x > 0; xdigamma within 2e-15 of the exact value times max(1, its
// magnitude), for x > 0; xpow(x, y) exact for whole powers up to 64 (while
// representable), else within about (1 + |y log x|) ulp.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace ariw {
namespace estimation {

namespace scalar_math_detail {
inline uint32_t high_word(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  return static_cast<uint32_t>(b >> 32);
}
inline uint32_t low_word(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  return static_cast<uint32_t>(b);
}
inline double with_high_word(double x, uint32_t hi) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  b = (static_cast<uint64_t>(hi) << 32) | (b & 0xFFFFFFFFu);
  std::memcpy(&x, &b, 8);
  return x;
}
}  // namespace scalar_math_detail

// Natural logarithm; -Inf at 0, NaN below 0 or at NaN, +Inf at +Inf.
inline double xlog(double x) {
  using namespace scalar_math_detail;
  const double ln2_hi = 6.93147180369123816490e-01, ln2_lo = 1.90821492927058770002e-10,
               two54 = 1.80143985094819840000e+16, Lg1 = 6.666666666666735130e-01,
               Lg2 = 3.999999999940941908e-01, Lg3 = 2.857142874366239149e-01, Lg4 = 2.222219843214978396e-01,
               Lg5 = 1.818357216161805012e-01, Lg6 = 1.531383769920937332e-01, Lg7 = 1.479819860511658591e-01;
  int32_t hx = static_cast<int32_t>(high_word(x));
  uint32_t lx = low_word(x);
  int32_t k = 0;
  if (hx < 0x00100000) {  // x < 2^-1022: zero, negative or subnormal
    if (((hx & 0x7fffffff) | lx) == 0) return -std::numeric_limits<double>::infinity();
    if (hx < 0) return std::numeric_limits<double>::quiet_NaN();
    k -= 54;
    x *= two54;
    hx = static_cast<int32_t>(high_word(x));
  }
  if (hx >= 0x7ff00000) return x + x;
  k += (hx >> 20) - 1023;
  hx &= 0x000fffff;
  int32_t i = (hx + 0x95f64) & 0x100000;
  x = with_high_word(x, static_cast<uint32_t>(hx | (i ^ 0x3ff00000)));  // x or x/2 into [sqrt(2)/2, sqrt(2))
  k += (i >> 20);
  double f = x - 1.0, dk = k;
  if ((0x000fffff & (2 + hx)) < 3) {  // |f| < 2^-20
    if (f == 0.0) return k == 0 ? 0.0 : dk * ln2_hi + dk * ln2_lo;
    double R = f * f * (0.5 - 0.33333333333333333 * f);
    return k == 0 ? f - R : dk * ln2_hi - ((R - dk * ln2_lo) - f);
  }
  double s = f / (2.0 + f), z = s * s, w = z * z;
  i = hx - 0x6147a;
  int32_t j = 0x6b851 - hx;
  double t1 = w * (Lg2 + w * (Lg4 + w * Lg6)), t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
  i |= j;
  double R = t2 + t1;
  if (i > 0) {
    double hfsq = 0.5 * f * f;
    return k == 0 ? f - (hfsq - s * (hfsq + R)) : dk * ln2_hi - ((hfsq - (s * (hfsq + R) + dk * ln2_lo)) - f);
  }
  return k == 0 ? f - s * (f - R) : dk * ln2_hi - ((s * (f - R) - dk * ln2_lo) - f);
}

// Exponential; 0 below about -745, +Inf above about 709.78.
inline double xexp(double x) {
  using namespace scalar_math_detail;
  const double o_threshold = 7.09782712893383973096e+02, u_threshold = -7.45133219101941108420e+02,
               ln2_hi = 6.93147180369123816490e-01, ln2_lo = 1.90821492927058770002e-10,
               invln2 = 1.44269504088896338700e+00, twom1000 = 9.33263618503218878990e-302,
               P1 = 1.66666666666666019037e-01, P2 = -2.77777777770155933842e-03, P3 = 6.61375632143793436117e-05,
               P4 = -1.65339022054652515390e-06, P5 = 4.13813679705723846039e-08;
  uint32_t hx = high_word(x);
  int32_t xsb = static_cast<int32_t>((hx >> 31) & 1);
  hx &= 0x7fffffff;
  double hi = 0, lo = 0;
  int32_t k = 0;
  if (hx >= 0x40862E42) {  // |x| >= 709.78...
    if (hx >= 0x7ff00000) {
      if (((hx & 0xfffff) | low_word(x)) != 0) return x + x;  // NaN
      return xsb == 0 ? x : 0.0;
    }
    if (x > o_threshold) return std::numeric_limits<double>::infinity();
    if (x < u_threshold) return 0.0;
  }
  if (hx > 0x3fd62e42) {  // |x| > ln2 / 2
    if (hx < 0x3FF0A2B2) {  // and |x| < 1.5 ln2
      hi = x - (xsb ? -ln2_hi : ln2_hi);
      lo = xsb ? -ln2_lo : ln2_lo;
      k = 1 - xsb - xsb;
    } else {
      k = static_cast<int32_t>(invln2 * x + (xsb ? -0.5 : 0.5));
      double t = k;
      hi = x - t * ln2_hi;  // exact here
      lo = t * ln2_lo;
    }
    x = hi - lo;
  } else if (hx < 0x3e300000) {  // |x| < 2^-28
    return 1.0 + x;
  }
  double t = x * x;
  double c = x - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
  if (k == 0) return 1.0 - ((x * c) / (c - 2.0) - x);
  double y = 1.0 - ((lo - (x * c) / (2.0 - c)) - hi);
  if (k >= -1021) return with_high_word(y, high_word(y) + (static_cast<uint32_t>(k) << 20));
  return with_high_word(y, high_word(y) + (static_cast<uint32_t>(k + 1000) << 20)) * twom1000;
}

// log(1 + x) for x > -1, accurate for small x: log(u) x / (u - 1), u = 1 + x
// rounded (the rounding error of u cancels in the ratio).
inline double xlog1p(double x) {
  double u = 1.0 + x;
  if (u == 1.0) return x;
  return xlog(u) * (x / (u - 1.0));
}

// log Gamma(x) for x > 0: Stirling's series at z >= 15 (terms to z^-9, the
// next below 1e-15 relative), shifted down by log(x (x+1) ... (z-1)).
inline double xlgamma(double x) {
  double shift = 0.0, z = x, prod = 1.0;
  while (z < 15.0) {
    prod *= z;
    z += 1.0;
    if (prod > 1e280) {
      shift += xlog(prod);
      prod = 1.0;
    }
  }
  shift += xlog(prod);
  double r = 1.0 / z, r2 = r * r;
  double series = r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680 - r2 * (1.0 / 1188)))));
  return (z - 0.5) * xlog(z) - z + 0.91893853320467274178 + series - shift;
}

// The digamma function psi(x) = d log Gamma(x) / dx for x > 0: the
// asymptotic series at z >= 15 (terms to z^-14, the next below 1e-18),
// shifted down by psi(x) = psi(x + 1) - 1 / x.
inline double xdigamma(double x) {
  double shift = 0.0, z = x;
  while (z < 15.0) {
    shift += 1.0 / z;
    z += 1.0;
  }
  double r2 = 1.0 / (z * z);
  double series =
      r2 * (1.0 / 12 -
            r2 * (1.0 / 120 -
                  r2 * (1.0 / 252 - r2 * (1.0 / 240 - r2 * (1.0 / 132 - r2 * (691.0 / 32760 - r2 * (1.0 / 12)))))));
  return xlog(z) - 0.5 / z - series - shift;
}

// x^y for x > 0 and y >= 0: by repeated squaring when y is a whole number
// up to 64 (exact while the result is representable, as for the small
// whole bases and powers of a lag decay), otherwise exp(y log x), whose
// error grows with |y log x| (the rounding of the product).
inline double xpow(double x, double y) {
  if (y >= 0 && y <= 64 && y == static_cast<double>(static_cast<int32_t>(y))) {
    double r = 1.0, b = x;
    for (int32_t e = static_cast<int32_t>(y); e > 0; e >>= 1) {
      if (e & 1) r *= b;
      if (e > 1) b *= b;
    }
    return r;
  }
  return xexp(y * xlog(x));
}

}  // namespace estimation
}  // namespace ariw
