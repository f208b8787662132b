# ariw_add_plugin(<deliverable> <entry> <release> <api source>) builds
# build/plugins/<deliverable>/<entry>.mex (and its help, <entry>.m): the numerical library, the MEX
# services and the static ILP64 BLAS/LAPACKE, with only the plug-in's listed
# symbols exported (binding/exports/<deliverable>.map).
set(ARIW_PLUGIN_DIR ${PROJECT_BINARY_DIR}/plugins)

# The library and the BLAS a module links when it runs our kernels in a host,
# in dependency order: gateway, numerical library, host services, BLAS.
set(ARIW_MEX_KERNEL_LIBRARIES
  ariw_gateway ariw_core ariw_mex_services
  ${ARIW_BLAS_LIBRARIES} ${ARIW_HOST_LIBRARIES}
  -Wl,--exclude-libs,libopenblas64.a:liblapacke64.a)

# A MEX module named <name><suffix> in <dir>, exporting only what <map>
# lists and binding every call it makes inside itself where it can.
function(ariw_mex_module target name dir map)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${ARIW_HOST_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE ${ARIW_HOST_DEFINITIONS})
  target_link_libraries(${target} PRIVATE ${ARGN} -Wl,-Bsymbolic -Wl,--version-script=${map})
  if(ARIW_HOST STREQUAL "Octave")
    # mx*/mex* symbols resolve against the Octave process at load time.
    target_link_options(${target} PRIVATE -Wl,--allow-shlib-undefined)
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${name} SUFFIX ${ARIW_PLUGIN_SUFFIX}
    LIBRARY_OUTPUT_DIRECTORY ${dir}
    LINK_DEPENDS ${map})
endfunction()

function(ariw_add_plugin deliverable entry release api_source)
  set(target plugin_${deliverable})
  add_library(${target} MODULE ${PROJECT_SOURCE_DIR}/${api_source})
  target_compile_definitions(${target} PRIVATE ARIW_BUILD_RELEASE=${release})
  ariw_mex_module(${target} ${entry} ${ARIW_PLUGIN_DIR}/${deliverable}
    ${PROJECT_SOURCE_DIR}/binding/exports/${deliverable}.map
    ${ARIW_MEX_KERNEL_LIBRARIES} -Wl,--no-undefined-version)
  set_property(GLOBAL APPEND PROPERTY ARIW_PLUGINS ${deliverable})
  # The entry's help: Octave shows the comments of <entry>.m found beside
  # the .mex, so `help <entry>` works wherever the plug-in folder is used.
  set(help ${PROJECT_SOURCE_DIR}/octave/entries/${entry}.m)
  if(EXISTS ${help})
    configure_file(${help} ${ARIW_PLUGIN_DIR}/${deliverable}/${entry}.m COPYONLY)
  endif()
endfunction()
