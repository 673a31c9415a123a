# The SDK that `cmake --install` lays out, a kit a plug-in author starts from:
#   README.md      the author's guide (sdk/README.md)
#   examples/      a controller and a device-specific library with their CMake project
#   include/ lib/  the headers, qel_dev's import library, the substitute host's static
#                  libraries, a CMake package (find_package(qel_dev)) with, beside it,
#                  the cross toolchain file that a plug-in project builds with
#   bin/           qel_dev.dll, vecxml.dll, the station tool, the test controller and
#                  device libraries
#   station/       a station to try plug-ins in: the tool, qel_dev.dll, vecxml.dll,
#                  qel_dev.rsc naming folders relative to it, an empty Released\ and Local\
include(CMakePackageConfigHelpers)

set(QEL_DEV_PACKAGE_DIR lib/cmake/qel_dev)

# The station tool goes into the package too: qel_dev_add_plugin checks plug-ins with it.
install(TARGETS qel_dev lvhost lvimport qelstation qel_sse_math qel_module_runtime EXPORT qel_devTargets
  RUNTIME DESTINATION bin
  LIBRARY DESTINATION lib
  ARCHIVE DESTINATION lib)
install(TARGETS mockctl mockdev vecxml RUNTIME DESTINATION bin)
install(FILES sdk/README.md station/cli/qelstation.schema.json DESTINATION .)
install(DIRECTORY sdk/examples/ DESTINATION examples)

# The kit's station: run the tool from this folder, so the relative folders are its own.
set(QEL_DEV_SDK_STATION "${PROJECT_BINARY_DIR}/sdk-station")
qel_dev_add_resource_file(sdk_station_config OUTPUT_DIRECTORY "${QEL_DEV_SDK_STATION}"
  RELEASED_DLL_PATH [[Released\]]
  FIRMWARE_PATH [[Firmware\]]
  PROFILE_PATH [[Profiles\]]
  CONTROLLER_LIST_FILE [[controllers.txt]]
  REVISION_CHECK_FILE [[Menu\revision.txt]]
  LOCAL_DLL_PATH [[Local\]])
install(FILES "${QEL_DEV_SDK_STATION}/qel_dev.rsc" sdk/station/controllers.txt DESTINATION station)
install(FILES sdk/station/revision.txt DESTINATION station/Menu)
install(PROGRAMS $<TARGET_FILE:qelstation> $<TARGET_FILE:qel_dev> $<TARGET_FILE:vecxml> DESTINATION station)
foreach(folder Released Local Firmware Profiles)
  install(DIRECTORY DESTINATION station/${folder})
endforeach()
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
  cmake/QelDevListReader.cmake
  cmake/QelDevResourceFile.cmake
  cmake/QelDevVersionResource.cmake
  cmake/QelDevPlugin.cmake
  cmake/QelDevCheckPlugin.cmake
  cmake/QelDevEntryPointHint.cmake
  cmake/mingw32-toolchain.cmake
  cmake/clang-mingw32-toolchain.cmake
  cmake/mingw32-find-root.cmake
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
