# ariw_add_plugin(<deliverable> <entry> <release> <api source> [EXPORTS sym...])
# builds build/plugins/<deliverable>/<entry>.mex: the numerical library, the
# MEX services and the static ILP64 BLAS/LAPACKE, with only the plug-in's
# listed symbols exported (exports/<deliverable>.map).
set(ARIW_PLUGIN_DIR ${PROJECT_BINARY_DIR}/plugins)

function(ariw_add_plugin deliverable entry release api_source)
  set(target plugin_${deliverable})
  add_library(${target} MODULE ${PROJECT_SOURCE_DIR}/${api_source})
  target_compile_definitions(${target} PRIVATE ARIW_BUILD_RELEASE=${release})
  set(map ${PROJECT_SOURCE_DIR}/binding/exports/${deliverable}.map)
  target_link_libraries(${target} PRIVATE
    -Wl,--start-group ariw_mex_services ariw_core -Wl,--end-group
    ${ARIW_BLAS_LIBRARIES} ${ARIW_HOST_LIBRARIES}
    -Wl,--exclude-libs,libopenblas64.a:liblapacke64.a -Wl,-Bsymbolic -Wl,--version-script=${map} -Wl,--no-undefined-version)
  if(ARIW_HOST STREQUAL "Octave")
    # mx*/mex* symbols resolve against the Octave process at load time.
    target_link_options(${target} PRIVATE -Wl,--allow-shlib-undefined)
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${entry} SUFFIX ${ARIW_PLUGIN_SUFFIX}
    LIBRARY_OUTPUT_DIRECTORY ${ARIW_PLUGIN_DIR}/${deliverable}
    LINK_DEPENDS ${map})
  set_property(GLOBAL APPEND PROPERTY ARIW_PLUGINS ${deliverable})
endfunction()
