# `cmake --install <build> [--prefix P]` puts under P:
#   include/ariw/<folder>/*.h        the library's headers (and the standalone
#                                    host's controls, binding/emlrt_standalone.h)
#   <libdir>/libariw_core.a, libariw_standalone.a, libariw_blas.so (BLAS
#                                    and LAPACKE, shared by the plug-ins)
#   <libdir>/cmake/ariw/             the CMake package: find_package(ariw)
#                                    gives ariw::ariw (also ariw::core and
#                                    ariw::host_standalone)
#   <libdir>/pkgconfig/ariw.pc       the same for pkg-config
#   <libdir>/ariw/plugins/<deliverable>/<entry>.mex (and its help <entry>.m),
#                                    finding libariw_blas.so through their
#                                    run path ($ORIGIN/../../..)
# Both package files are relocatable: they find the prefix from where they
# lie.
include(CMakePackageConfigHelpers)

foreach(folder IN ITEMS runtime linalg sampling sampler generator response)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ariw
          FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/binding/emlrt_standalone.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ariw/binding)

set(ARIW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ariw)
install(TARGETS ariw_core ariw_standalone ariw_blas ariw EXPORT ariwTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT ariwTargets NAMESPACE ariw:: DESTINATION ${ARIW_CMAKE_DIR})
file(WRITE ${PROJECT_BINARY_DIR}/ariwConfig.cmake
  "# find_package(ariw): the targets ariw::ariw, ariw::core, ariw::host_standalone, ariw::blas.\n"
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/ariwTargets.cmake\")\n")
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ariwConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ariwConfig.cmake ${PROJECT_BINARY_DIR}/ariwConfigVersion.cmake
        DESTINATION ${ARIW_CMAKE_DIR})

# pkg-config: prefix relative to the .pc file; the shared BLAS library is
# found at run time through the program's run path.
set(ARIW_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH ARIW_PC_TO_PREFIX /${ARIW_PC_DIR} /)
string(REGEX REPLACE "/$" "" ARIW_PC_TO_PREFIX "${ARIW_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/ariw.pc.in ${PROJECT_BINARY_DIR}/ariw.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ariw.pc DESTINATION ${ARIW_PC_DIR})

# The plug-ins, each in its own folder with its help.
get_property(ARIW_INSTALL_TARGETS GLOBAL PROPERTY ARIW_PLUGIN_TARGETS)
foreach(target IN LISTS ARIW_INSTALL_TARGETS)
  get_target_property(deliverable ${target} ARIW_DELIVERABLE)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/ariw/plugins/${deliverable})
endforeach()
get_property(ARIW_INSTALL_PLUGINS GLOBAL PROPERTY ARIW_PLUGINS)
foreach(deliverable IN LISTS ARIW_INSTALL_PLUGINS)
  install(DIRECTORY ${ARIW_PLUGIN_DIR}/${deliverable}/ DESTINATION ${CMAKE_INSTALL_LIBDIR}/ariw/plugins/${deliverable}
          FILES_MATCHING PATTERN "*.m")
endforeach()
