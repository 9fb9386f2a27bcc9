# What `cmake --install` puts under the prefix: the shared library with its
# soname, the public header and the version header, the quorix program
# (tools/), the CMake package quorixConfig.cmake with the target
# quorix::quorix, and quorix.pc for pkg-config.
include(CMakePackageConfigHelpers)

install(TARGETS quorix EXPORT quorixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/quorix.h
              ${QUORIX_GENERATED_INCLUDE_DIR}/quorix_version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(QUORIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quorix)
install(EXPORT quorixTargets NAMESPACE quorix:: DESTINATION ${QUORIX_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/quorixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quorixConfig.cmake INSTALL_DESTINATION ${QUORIX_CMAKE_DIR})
# Callers of 0.x ask for the exact minor version: the interface may still change.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quorixConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quorixConfig.cmake
              ${PROJECT_BINARY_DIR}/quorixConfigVersion.cmake
        DESTINATION ${QUORIX_CMAKE_DIR})

# The prefix is written when installing, so that `cmake --install --prefix`
# gives a quorix.pc that names where the files went.
install(CODE "
  set(CMAKE_INSTALL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/quorix.pc.in\"
                 \"${PROJECT_BINARY_DIR}/quorix.pc\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/quorix.pc\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")
