// Small orders: products, factorisations, solves and dot products of
// matrices whose orders are at most kSmallOrder are computed by our own
// loops instead of BLAS/LAPACK calls. At these sizes the calls cost far more
// than the arithmetic (interface, buffer pools, packing), and their results
// change with the CPU kernel OpenBLAS picks. Our loops have one evaluation
// order each, stated beside them, and the library is compiled without
// contraction into fused multiply-adds (-ffp-contract=off) and without
// CPU-dependent dispatch (linalg/lanes.h, chosen at run time, repeats the
// same operations four or eight problems at a time), so they give the same bits on
// every machine.
// Above kSmallOrder the BLAS/LAPACK calls are kept: there they win.
#pragma once

#include <type_traits>

#include "runtime/rtwtypes.h"

namespace ariw {

// The largest order the loops serve: by bench/linalg_bench.cpp (the *_path
// benchmarks), the loops win every kernel up to 12 and lose the product at 16.
constexpr int32_T kSmallOrder = 12;

inline bool small_order(int32_T n) { return n <= kSmallOrder; }

template <int32_T N>
using Order = std::integral_constant<int32_T, N>;

// Calls f(order) with the order as a compile-time constant for the orders
// up to 12, so that their loops are unrolled, and as a plain int32_T
// otherwise. The loop bodies are the same source either way, so the
// evaluation order, and hence every result, does not depend on which.
template <class F>
inline decltype(auto) with_order(int32_T n, F&& f) {
  switch (n) {
    case 1: return f(Order<1>{});
    case 2: return f(Order<2>{});
    case 3: return f(Order<3>{});
    case 4: return f(Order<4>{});
    case 5: return f(Order<5>{});
    case 6: return f(Order<6>{});
    case 7: return f(Order<7>{});
    case 8: return f(Order<8>{});
    case 9: return f(Order<9>{});
    case 10: return f(Order<10>{});
    case 11: return f(Order<11>{});
    case 12: return f(Order<12>{});
    default: return f(n);
  }
}

}  // namespace ariw
