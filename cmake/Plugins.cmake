# The plug-ins: build/plugins/<deliverable>/<entry>.mex (and its help,
# <entry>.m), each the entry's conversion source, the gateway, the numerical
# library and the MEX services, with only the symbols of
# binding/exports/<deliverable>.map exported. BLAS and LAPACK come from the
# one shared libariw_blas.so (cmake/Blas.cmake), which each plug-in finds
# through its run path: beside its folder in the build tree
# (build/plugins), beside itself in the Octave package (inst/<arch>/), in
# <libdir> once installed (<libdir>/ariw/plugins/<deliverable>/).

# The libraries a module links when it runs our kernels in a host, in
# dependency order: gateway, numerical library, host services, BLAS.
set(ARIW_MEX_KERNEL_LIBRARIES
  ariw_gateway ariw_core ariw_mex_services ariw_blas ${ARIW_HOST_LIBRARIES})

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

# ariw_add_plugin(<deliverable> <entry> <release> <api source> [PACKAGE])
# PACKAGE: the build the Octave package carries (one per entry). A
# deliverable may hold more than one entry: the first is the target
# plugin_<deliverable> exporting binding/exports/<deliverable>.map, each
# further one plugin_<deliverable>_<entry> exporting
# binding/exports/<deliverable>.<entry>.map. Every target is listed in the
# global ARIW_PLUGIN_TARGETS with its deliverable and map as the target
# properties ARIW_DELIVERABLE and ARIW_MAP.
function(ariw_add_plugin deliverable entry release api_source)
  get_property(earlier GLOBAL PROPERTY ARIW_PLUGINS)
  if(deliverable IN_LIST earlier)
    set(target plugin_${deliverable}_${entry})
    set(map ${PROJECT_SOURCE_DIR}/binding/exports/${deliverable}.${entry}.map)
  else()
    set(target plugin_${deliverable})
    set(map ${PROJECT_SOURCE_DIR}/binding/exports/${deliverable}.map)
    set_property(GLOBAL APPEND PROPERTY ARIW_PLUGINS ${deliverable})
    if("PACKAGE" IN_LIST ARGN)
      set_property(GLOBAL APPEND PROPERTY ARIW_PACKAGE_PLUGINS ${deliverable})
    endif()
  endif()
  add_library(${target} MODULE ${PROJECT_SOURCE_DIR}/${api_source})
  target_compile_definitions(${target} PRIVATE ARIW_BUILD_RELEASE=${release})
  ariw_mex_module(${target} ${entry} ${ARIW_PLUGIN_DIR}/${deliverable} ${map}
    ${ARIW_MEX_KERNEL_LIBRARIES} -Wl,--no-undefined-version)
  set_target_properties(${target} PROPERTIES ARIW_DELIVERABLE ${deliverable} ARIW_MAP ${map})
  set_property(GLOBAL APPEND PROPERTY ARIW_PLUGIN_TARGETS ${target})
  if("PACKAGE" IN_LIST ARGN)
    set_property(GLOBAL APPEND PROPERTY ARIW_PACKAGE_TARGETS ${target})
  endif()
  # One run path for the build tree, the package and the install, so that
  # installing copies the plug-in unchanged.
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "\$ORIGIN/..;\$ORIGIN;\$ORIGIN/../../..")
  # The entry's help: Octave shows the comments of <entry>.m found beside
  # the .mex, so `help <entry>` works wherever the plug-in folder is used.
  set(help ${PROJECT_SOURCE_DIR}/octave/entries/${entry}.m)
  if(EXISTS ${help})
    configure_file(${help} ${ARIW_PLUGIN_DIR}/${deliverable}/${entry}.m COPYONLY)
  endif()
endfunction()

# Every plug-in, one line each: deliverable, entry, host release, conversion
# source (its export list is binding/exports/<deliverable>.map).
ariw_add_plugin(iw_innovations         gen_Inuwishinv               0x2017A binding/gen_Inuwishinv_api.cpp PACKAGE)
ariw_add_plugin(iw_innovations_r2016a  gen_Inuwishinv               0x2016A binding/gen_Inuwishinv_api.cpp)
ariw_add_plugin(pg_sampler             pgibbs_ruvo_fast7e_mex       0x2016A binding/pgibbs_ruvo_fast7e_mex_api.cpp PACKAGE)
ariw_add_plugin(pg_sampler_r2017a      pgibbs_ruvo_fast7e_mex       0x2017A binding/pgibbs_ruvo_fast7e_mex_api.cpp)
ariw_add_plugin(logvol_response        condi_exp_logdiag2017withUNC 0x2017A binding/condi_exp_logdiag2017withUNC_api.cpp PACKAGE)
ariw_add_plugin(logvol_response_r2016a condi_exp_logdiag2017withUNC 0x2016A binding/condi_exp_logdiag2017withUNC_api.cpp)
# The estimator: blocks of iterations of one chain for ariw_estimate, and
# the least-squares fit, collinearity and default prior it starts from.
ariw_add_plugin(estimator              estimate_block               0x2017A binding/estimate_block_api.cpp PACKAGE)
ariw_add_plugin(estimator              estimate_prepare             0x2017A binding/estimate_prepare_api.cpp PACKAGE)

# What the Octave package builds and carries (tools/package/Makefile):
# the PACKAGE builds and the shared library.
get_property(ARIW_PACKAGE_PLUGINS GLOBAL PROPERTY ARIW_PACKAGE_PLUGINS)
get_property(ARIW_PACKAGE_TARGETS GLOBAL PROPERTY ARIW_PACKAGE_TARGETS)
add_custom_target(package_plugins DEPENDS ariw_blas ${ARIW_PACKAGE_TARGETS})
string(REPLACE ";" "\n" ARIW_PACKAGE_LIST "${ARIW_PACKAGE_PLUGINS}")
file(WRITE ${ARIW_PLUGIN_DIR}/package-plugins.txt "${ARIW_PACKAGE_LIST}\n")
