# The Python package: <build>/python/ariw, the package's Python files and its
# extension module ariw._core (pybind11): the numerical library, the Python
# host services and the static ILP64 BLAS/LAPACKE (ariw_blas_static,
# cmake/Blas.cmake), with only PyInit__core exported. NumPy loads a BLAS of
# its own under the standard names, so the module keeps its BLAS inside.
#
# The interpreter is Debian's /usr/bin/python3 unless Python_EXECUTABLE
# says otherwise: Debian's NumPy and pybind11 are installed for it.
if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter the package is built for")
endif()
find_package(Python 3 REQUIRED COMPONENTS Interpreter Development.Module)
find_package(pybind11 CONFIG REQUIRED)

set(ARIW_PYTHON_DIR ${PROJECT_BINARY_DIR}/python)

add_library(ariw_python_services STATIC ${PROJECT_SOURCE_DIR}/binding/emlrt_python.cpp
                                        ${PROJECT_SOURCE_DIR}/binding/host_memory.cpp)
target_include_directories(ariw_python_services PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ariw_python_services PRIVATE Python::Module)

pybind11_add_module(ariw_python MODULE NO_EXTRAS
  ${PROJECT_SOURCE_DIR}/python/src/module.cpp
  ${PROJECT_SOURCE_DIR}/python/src/gateway.cpp
  ${PROJECT_SOURCE_DIR}/binding/input_rules.cpp)
target_include_directories(ariw_python PRIVATE ${PROJECT_SOURCE_DIR})
set(ARIW_PYTHON_MAP ${PROJECT_SOURCE_DIR}/python/src/exports.map)
target_link_libraries(ariw_python PRIVATE ariw_core ariw_python_services ariw_blas_static
  -Wl,--exclude-libs,libopenblas64.a:liblapacke64.a:libariw_blas_static.a -Wl,-Bsymbolic
  -Wl,--version-script=${ARIW_PYTHON_MAP})
set_target_properties(ariw_python PROPERTIES
  OUTPUT_NAME _core
  LIBRARY_OUTPUT_DIRECTORY ${ARIW_PYTHON_DIR}/ariw
  LINK_DEPENDS ${ARIW_PYTHON_MAP})

# The package's Python files beside the module, copied whenever they change.
file(GLOB ARIW_PYTHON_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/python/ariw/*.py)
set(ARIW_PYTHON_COPIES "")
foreach(source IN LISTS ARIW_PYTHON_SOURCES)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${ARIW_PYTHON_DIR}/ariw/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${ARIW_PYTHON_DIR}/ariw/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND ARIW_PYTHON_COPIES ${ARIW_PYTHON_DIR}/ariw/${name})
endforeach()
add_custom_target(ariw_python_files ALL DEPENDS ${ARIW_PYTHON_COPIES})
add_dependencies(ariw_python ariw_python_files)

# `make python` installs the package (cmake --install <build> --component
# python --prefix <site folder>); a plain install leaves it out.
install(DIRECTORY ${ARIW_PYTHON_DIR}/ariw DESTINATION . COMPONENT python EXCLUDE_FROM_ALL
        FILES_MATCHING PATTERN "*.py" PATTERN "_core*.so" PATTERN "__pycache__" EXCLUDE)
