# The SDK that `cmake --install` lays out: the headers, qel_dev's DLL and import library,
# the substitute host's static libraries, a CMake package (find_package(qel_dev)), and the
# test controller and device libraries for trying a station without hardware.
include(CMakePackageConfigHelpers)

set(QEL_DEV_PACKAGE_DIR lib/cmake/qel_dev)

install(TARGETS qel_dev lvhost lvimport EXPORT qel_devTargets
  RUNTIME DESTINATION bin
  LIBRARY DESTINATION lib
  ARCHIVE DESTINATION lib)
install(TARGETS mockctl mockdev RUNTIME DESTINATION bin)
install(DIRECTORY qel_dev/include/ DESTINATION include)
install(FILES lvhost/include/LVHost.h DESTINATION include)

install(EXPORT qel_devTargets NAMESPACE qel_dev:: DESTINATION ${QEL_DEV_PACKAGE_DIR})
configure_package_config_file(cmake/qel_devConfig.cmake.in
  "${PROJECT_BINARY_DIR}/qel_devConfig.cmake"
  INSTALL_DESTINATION ${QEL_DEV_PACKAGE_DIR})
# Plug-ins share qel_dev's class layouts, so only the same major version fits.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/qel_devConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/qel_devConfig.cmake"
  "${PROJECT_BINARY_DIR}/qel_devConfigVersion.cmake"
  cmake/QelDevResourceFile.cmake
  cmake/QelDevVersionResource.cmake
  DESTINATION ${QEL_DEV_PACKAGE_DIR})
