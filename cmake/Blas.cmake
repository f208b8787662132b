# The shared numerical library, libariw_blas.so (blas/ariw_blas.cpp): Debian's
# serial ILP64 OpenBLAS and LAPACKE linked in statically, every symbol of
# theirs hidden (--exclude-libs), every reference bound inside the library
# (-Bsymbolic), and only the five routines of blas/ariw_blas.map exported,
# under names of our own. The host process already holds a 32-bit-integer
# BLAS under the standard names, so no reference of a plug-in may name them.
# One copy serves every plug-in (found through their run path) and the
# library's own users. OpenBLAS carries kernels for many CPU types, several
# of them identical; gold folds identical code (--icf=all), which halves the
# library and changes no instruction that runs.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OPENBLAS64 REQUIRED openblas64)
pkg_check_modules(LAPACKE64 REQUIRED lapacke64)

find_library(ARIW_OPENBLAS64_STATIC NAMES libopenblas64.a
  HINTS ${OPENBLAS64_LIBRARY_DIRS} /usr/lib/x86_64-linux-gnu/openblas64-serial REQUIRED)
find_library(ARIW_LAPACKE64_STATIC NAMES liblapacke64.a
  HINTS ${LAPACKE64_LIBRARY_DIRS} /usr/lib/x86_64-linux-gnu REQUIRED)
find_library(ARIW_GFORTRAN NAMES gfortran libgfortran.so.5)

# Beside the plug-in folders (build/plugins), where their run path looks.
set(ARIW_PLUGIN_DIR ${PROJECT_BINARY_DIR}/plugins)

# The archives and what they need, in link order.
set(ARIW_OPENBLAS_ARCHIVES ${ARIW_LAPACKE64_STATIC} ${ARIW_OPENBLAS64_STATIC})
if(ARIW_GFORTRAN)
  list(APPEND ARIW_OPENBLAS_ARCHIVES ${ARIW_GFORTRAN})
endif()
list(APPEND ARIW_OPENBLAS_ARCHIVES m pthread)

add_library(ariw_blas SHARED ${PROJECT_SOURCE_DIR}/blas/ariw_blas.cpp)
target_include_directories(ariw_blas PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(ariw_blas PRIVATE ${ARIW_OPENBLAS_ARCHIVES})
target_link_options(ariw_blas PRIVATE
  -fuse-ld=gold -Wl,--icf=all
  -Wl,--exclude-libs,libopenblas64.a:liblapacke64.a -Wl,-Bsymbolic
  -Wl,--version-script=${PROJECT_SOURCE_DIR}/blas/ariw_blas.map)
set_target_properties(ariw_blas PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${ARIW_PLUGIN_DIR}
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/blas/ariw_blas.map
  EXPORT_NAME blas)
set(ARIW_BLAS_LIBRARIES ariw_blas)
message(STATUS "ariw: BLAS/LAPACKE (static, ILP64, inside libariw_blas.so): ${ARIW_LAPACKE64_STATIC} ${ARIW_OPENBLAS64_STATIC}")

# The same five routines with OpenBLAS and LAPACKE, static, for a module that
# keeps its BLAS inside rather than beside it (the Python extension module,
# installed into site folders without a library directory of ours; NumPy
# loads a BLAS of its own under the standard names). The module hides them
# with --exclude-libs and its version script.
add_library(ariw_blas_static STATIC ${PROJECT_SOURCE_DIR}/blas/ariw_blas.cpp)
target_include_directories(ariw_blas_static PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(ariw_blas_static INTERFACE ${ARIW_OPENBLAS_ARCHIVES})
