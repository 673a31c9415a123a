# The SDK that `cmake --install` lays out: the headers, qel_dev's DLL and import library,
# the substitute host's static libraries, a CMake package (find_package(qel_dev)) with,
# beside it, the cross toolchain file that a plug-in project builds with, and the test
# controller and device libraries and the station tool for trying a station without
# hardware.
include(CMakePackageConfigHelpers)

set(QEL_DEV_PACKAGE_DIR lib/cmake/qel_dev)

# The station tool goes into the package too: qel_dev_add_plugin checks plug-ins with it.
install(TARGETS qel_dev lvhost lvimport qelstation qel_sse_math qel_module_runtime EXPORT qel_devTargets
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
  cmake/QelDevPlugin.cmake
  cmake/QelDevCheckPlugin.cmake
  cmake/mingw32-toolchain.cmake
  DESTINATION ${QEL_DEV_PACKAGE_DIR})

# The SDK as one archive: `cpack --config CPackConfig.cmake` (or `./dev sdk`) packs what
# the rules above install into a ZIP whose single top folder is the SDK.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME qel_dev-sdk)
set(CPACK_PACKAGE_VENDOR qel_dev)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "qel_dev SDK for 32-bit Windows plug-ins")
set(CPACK_PACKAGE_FILE_NAME "qel_dev-sdk-${PROJECT_VERSION}-win32")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/sdk")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
