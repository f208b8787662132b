# ILP64 OpenBLAS (serial) and LAPACKE, linked statically: the host process
# already holds a 32-bit-integer BLAS under the same symbol names, so every
# BLAS and LAPACK call of a plug-in must bind inside the plug-in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OPENBLAS64 REQUIRED openblas64)
pkg_check_modules(LAPACKE64 REQUIRED lapacke64)

find_library(ARIW_OPENBLAS64_STATIC NAMES libopenblas64.a
  HINTS ${OPENBLAS64_LIBRARY_DIRS} /usr/lib/x86_64-linux-gnu/openblas64-serial REQUIRED)
find_library(ARIW_LAPACKE64_STATIC NAMES liblapacke64.a
  HINTS ${LAPACKE64_LIBRARY_DIRS} /usr/lib/x86_64-linux-gnu REQUIRED)
find_library(ARIW_GFORTRAN NAMES gfortran libgfortran.so.5)

set(ARIW_BLAS_LIBRARIES ${ARIW_LAPACKE64_STATIC} ${ARIW_OPENBLAS64_STATIC})
if(ARIW_GFORTRAN)
  list(APPEND ARIW_BLAS_LIBRARIES ${ARIW_GFORTRAN})
endif()
list(APPEND ARIW_BLAS_LIBRARIES m pthread)
message(STATUS "ariw: BLAS/LAPACKE (static, ILP64): ${ARIW_LAPACKE64_STATIC} ${ARIW_OPENBLAS64_STATIC}")
