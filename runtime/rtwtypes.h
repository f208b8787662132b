// Element and index types shared by every array and kernel.
#pragma once

#include <cstddef>
#include <cstdint>

typedef double real_T;
typedef int32_t int32_T;
typedef uint32_t uint32_T;
typedef int8_t int8_T;
typedef bool boolean_T;  // one byte, as the array record requires
typedef int64_t int64_T;

static_assert(sizeof(boolean_T) == 1, "boolean_T must be one byte");
static_assert(sizeof(ptrdiff_t) == 8, "pivot vectors need 64-bit ptrdiff_t");
