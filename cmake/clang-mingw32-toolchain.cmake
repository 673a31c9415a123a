# Cross toolchain: 32-bit Windows with Debian's clang and lld (clang 14), against the
# mingw-w64 headers and libraries and GCC's win32-thread C++ library, the one the SDK's
# other toolchain file uses: a plug-in built with either meets qel_dev.dll alike.
#
# clang's driver links the mingw-w64 CRT's crtbegin.o, which registers no unwind frames,
# so a throw would end in abort even when caught in the same function; qel_dev_add_plugin
# links GCC's crtbegin.o and crtend.o from QEL_DEV_GCC_RUNTIME_DIR in their place.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# GCC's run-time of the win32 thread model: libstdc++'s headers and libraries, libgcc
# and its crtbegin.o and crtend.o.
set(QEL_DEV_GCC_RUNTIME_DIR /usr/lib/gcc/i686-w64-mingw32/12-win32)
set(cxx_headers "${QEL_DEV_GCC_RUNTIME_DIR}/include/c++")
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc++ -isystem ${cxx_headers} -isystem ${cxx_headers}/i686-w64-mingw32 -isystem ${cxx_headers}/backward")
unset(cxx_headers)
# The compile flags reach the link too, where the header options have nothing to do.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT
      "-fuse-ld=lld -L${QEL_DEV_GCC_RUNTIME_DIR} -static -Wno-unused-command-line-argument")
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/mingw32-find-root.cmake")
