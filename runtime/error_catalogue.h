// The catalogue of error identifiers: one raising function per identifier and
// fixed argument text. Each never returns; the location defaults to the call
// site, so the message names the routine, file, line and column that raised.
#pragma once

#include "runtime/host.h"

namespace ariw {

[[noreturn]] void error_wrong_number_of_inputs(const emlrtStack* sp, int32_T expected, const char* entry);
[[noreturn]] void error_too_many_outputs(const emlrtStack* sp, const char* entry);
[[noreturn]] void error_nomem(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
// "LAPACKE_dpotrf_work" or "LAPACKE_dgetrf_work" with the returned status.
[[noreturn]] void error_lapack_call(const emlrtStack* sp, const char* routine, int32_T info,
                                    const source_location& loc = ARIW_HERE);
[[noreturn]] void error_posdef(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_square(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_innerdim(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_no_scalar_expansion(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_dimagree(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
// "sqrt" or "log".
[[noreturn]] void error_domain(const emlrtStack* sp, const char* function,
                               const source_location& loc = ARIW_HERE);
[[noreturn]] void error_forloop_overflow(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_non_integer_input(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_invalid_size_vector(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_pmaxsize(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_diag_vector(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_matrix_matrix(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_reshape_numel(const emlrtStack* sp, const source_location& loc = ARIW_HERE);
[[noreturn]] void error_reshape_empty_limit(const emlrtStack* sp, const source_location& loc = ARIW_HERE);

// Of our own: a record that borrows its buffer (a view into a slice, or a
// host input) would have to grow from `allocated` to `required` elements.
[[noreturn]] void error_view_outgrown(const emlrtStack* sp, int32_T allocated, int32_T required,
                                      const source_location& loc = ARIW_HERE);

}  // namespace ariw
