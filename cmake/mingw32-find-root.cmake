# Where both toolchain files look for the target's headers, libraries and packages: the
# mingw-w64 tree, and, when the file sits in the SDK's package folder (lib/cmake/qel_dev),
# the SDK as a root of its own, so find_package(qel_dev) finds it with no further hint.
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/qel_devConfig.cmake")
  cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH sdk_lib)
  cmake_path(GET sdk_lib PARENT_PATH sdk_lib)
  cmake_path(GET sdk_lib PARENT_PATH sdk_root)
  list(APPEND CMAKE_FIND_ROOT_PATH "${sdk_root}")
  unset(sdk_lib)
  unset(sdk_root)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
