// The estimator's logarithm and exponential on the lanes of one width
// (linalg/lanes.h): each lane performs the operations of xlog
// (estimation/scalar_math.h) on the main path, in its order, with the
// integer steps on the 64-bit lanes, so every lane has xlog's bits. Arguments off that path (zero, negative,
// subnormal, Inf, NaN, and those within 2^-20 of a power of two times one,
// where xlog takes its short series) are rare in the filter and are passed
// to xlog itself, lane by lane. The same for xexp.
//
// Written once for every width: estimation/filter_lanes.cpp includes this
// file inside a namespace per width, after estimation/scalar_math.h and
// after defining there Lw (the namespace of that width's kernels), V, M, W
// (its width) and ARIW_LANES_TARGET (its instruction set). No include
// guard; includes nothing.

ARIW_LANES_TARGET inline V xlog_lanes(V x) {
  using Lw::select;
  using Lw::splat;
  const double ln2_hi = 6.93147180369123816490e-01, ln2_lo = 1.90821492927058770002e-10,
               Lg1 = 6.666666666666735130e-01, Lg2 = 3.999999999940941908e-01, Lg3 = 2.857142874366239149e-01,
               Lg4 = 2.222219843214978396e-01, Lg5 = 1.818357216161805012e-01, Lg6 = 1.531383769920937332e-01,
               Lg7 = 1.479819860511658591e-01;
  const M bits = (M)x;
  M hx = bits >> 32;  // the high word, sign-extended as xlog's int32_t
  const M lx = bits & 0xffffffffLL;
  M rare = (hx < 0x00100000LL) | (hx >= 0x7ff00000LL);
  M k = (hx >> 20) - 1023;
  hx &= 0x000fffffLL;
  const M i = (hx + 0x95f64LL) & 0x100000LL;
  const V xr = (V)(((hx | (i ^ 0x3ff00000LL)) << 32) | lx);
  k += i >> 20;
  rare |= ((2 + hx) & 0x000fffffLL) < 3;
  // k as a double, exactly (|k| < 2^51): 1.5 * 2^52 + k has k in its low bits.
  const V dk = (V)(k + 0x4338000000000000LL) - splat(6755399441055744.0);
  const V f = xr - splat(1.0);
  const V s = f / (splat(2.0) + f), z = s * s, w = z * z;
  const M big = ((hx - 0x6147aLL) | (0x6b851LL - hx)) > 0;
  const V t1 = w * (splat(Lg2) + w * (splat(Lg4) + w * splat(Lg6)));
  const V t2 = z * (splat(Lg1) + w * (splat(Lg3) + w * (splat(Lg5) + w * splat(Lg7))));
  const V R = t2 + t1;
  const V hfsq = splat(0.5) * f * f;
  const V big0 = f - (hfsq - s * (hfsq + R));
  const V bigk = dk * splat(ln2_hi) - ((hfsq - (s * (hfsq + R) + dk * splat(ln2_lo))) - f);
  const V small0 = f - s * (f - R);
  const V smallk = dk * splat(ln2_hi) - ((s * (f - R) - dk * splat(ln2_lo)) - f);
  const M k0 = k == 0;
  V r = select(big, select(k0, big0, bigk), select(k0, small0, smallk));
  if (Lw::any(rare))
    for (int l = 0; l < W; ++l)
      if (rare[l]) r[l] = xlog(x[l]);
  return r;
}

// xlog1p on the lanes, with its bits.
ARIW_LANES_TARGET inline V xlog1p_lanes(V x) {
  const V u = Lw::splat(1.0) + x;
  return Lw::select(u == Lw::splat(1.0), x, xlog_lanes(u) * (x / (u - Lw::splat(1.0))));
}

// xexp on the lanes, with its bits. Lanes whose argument is beyond
// +-709.78, within 2^-28 of zero, NaN, or whose result is subnormal are
// passed to xexp. On the main path the reduction x - k ln2 is xexp's for
// every |x| > ln2/2: where xexp sets k = +-1 directly, k ln2_hi and
// k ln2_lo are the same constants.
ARIW_LANES_TARGET inline V xexp_lanes(V x) {
  using Lw::select;
  using Lw::splat;
  const double ln2_hi = 6.93147180369123816490e-01, ln2_lo = 1.90821492927058770002e-10,
               invln2 = 1.44269504088896338700e+00, P1 = 1.66666666666666019037e-01,
               P2 = -2.77777777770155933842e-03, P3 = 6.61375632143793436117e-05, P4 = -1.65339022054652515390e-06,
               P5 = 4.13813679705723846039e-08;
  const M bits = (M)x;
  const M hx = (bits >> 32) & 0x7fffffffLL;
  const M negative = bits < 0;
  M rare = (hx >= 0x40862E42LL) | (hx < 0x3e300000LL);
  const M reduce = hx > 0x3fd62e42LL;
  const M middle = hx < 0x3FF0A2B2LL;
  // k: +-1 where xexp sets it directly, else invln2 x +- 0.5 truncated.
  const V rounded = splat(invln2) * x + select(negative, splat(-0.5), splat(0.5));
  const V truncated = Lw::truncate(rounded);
  const V kd = select(reduce, select(middle, select(negative, splat(-1.0), splat(1.0)), truncated), splat(0.0));
  const M k = (M)(kd + splat(6755399441055744.0)) - 0x4338000000000000LL;  // exact: |k| < 2^51
  const V hi = x - kd * splat(ln2_hi), lo = kd * splat(ln2_lo);
  const V xr = select(reduce, hi - lo, x);
  const V t = xr * xr;
  const V c = xr - t * (splat(P1) + t * (splat(P2) + t * (splat(P3) + t * (splat(P4) + t * splat(P5)))));
  const V unreduced = splat(1.0) - ((xr * c) / (c - splat(2.0)) - xr);
  const V y = splat(1.0) - ((lo - (xr * c) / (splat(2.0) - c)) - hi);
  rare |= reduce & (k < -1021);
  V r = select(reduce, (V)((M)y + (k << 52)), unreduced);
  if (Lw::any(rare))
    for (int l = 0; l < W; ++l)
      if (rare[l]) r[l] = xexp(x[l]);
  return r;
}
