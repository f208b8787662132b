# The host whose mex.h the plug-ins compile against.
if(ARIW_HOST STREQUAL "Octave")
  find_program(ARIW_MKOCTFILE mkoctfile REQUIRED)
  find_program(ARIW_OCTAVE_CLI NAMES octave-cli octave REQUIRED)
  execute_process(COMMAND ${ARIW_MKOCTFILE} -p OCTINCLUDEDIR
    OUTPUT_VARIABLE ARIW_OCT_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(ARIW_HOST_INCLUDE_DIRS ${ARIW_OCT_INCLUDE} ${ARIW_OCT_INCLUDE}/..)
  set(ARIW_HOST_DEFINITIONS ARIW_HOST_OCTAVE MEX_DEBUG)
  set(ARIW_HOST_LIBRARIES "")
  set(ARIW_PLUGIN_SUFFIX ".mex")
  message(STATUS "ariw: host Octave, mex.h from ${ARIW_OCT_INCLUDE}")
elseif(ARIW_HOST STREQUAL "Matlab")
  # Not tested here: MATLAB cannot be installed on the build machines.
  find_package(Matlab REQUIRED COMPONENTS MX_LIBRARY)
  set(ARIW_HOST_INCLUDE_DIRS ${Matlab_INCLUDE_DIRS})
  set(ARIW_HOST_DEFINITIONS ARIW_HOST_MATLAB MATLAB_MEX_FILE)
  find_library(ARIW_MATLAB_UT NAMES ut libut HINTS ${Matlab_EXTERN_LIBRARY_DIR} ${Matlab_BINARIES_DIR})
  set(ARIW_HOST_LIBRARIES ${Matlab_MEX_LIBRARY} ${Matlab_MX_LIBRARY} ${ARIW_MATLAB_UT})
  set(ARIW_PLUGIN_SUFFIX ".${Matlab_MEX_EXTENSION}")
else()
  message(FATAL_ERROR "ARIW_HOST must be Octave or Matlab")
endif()

# What the host supplies to the numerical library (binding/emlrt_mex.cpp),
# and the gateway frame, which calls the library: two libraries, so that a
# plug-in links gateway, library, host services in one pass.
add_library(ariw_mex_services STATIC ${PROJECT_SOURCE_DIR}/binding/emlrt_mex.cpp ${PROJECT_SOURCE_DIR}/binding/host_memory.cpp)
target_include_directories(ariw_mex_services PUBLIC ${PROJECT_SOURCE_DIR} ${ARIW_HOST_INCLUDE_DIRS})
target_compile_definitions(ariw_mex_services PUBLIC ${ARIW_HOST_DEFINITIONS})
add_library(ariw_gateway STATIC ${PROJECT_SOURCE_DIR}/binding/gateway.cpp ${PROJECT_SOURCE_DIR}/binding/input_rules.cpp)
target_include_directories(ariw_gateway PUBLIC ${PROJECT_SOURCE_DIR} ${ARIW_HOST_INCLUDE_DIRS})
target_compile_definitions(ariw_gateway PUBLIC ${ARIW_HOST_DEFINITIONS})
