# Cross toolchain: 32-bit Windows with the win32-thread mingw-w64 compilers.
# The win32 thread model's runtime keeps no state of its own beyond what every DLL built
# here gives back at unload (qel_dev::module_runtime: runtime/ModuleRuntime.h in the
# source tree, "The module runtime" in the SDK's README); the posix model's threading
# runtime, linked statically, takes a TLS slot, handles and memory per load that nothing
# can give back.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

include("${CMAKE_CURRENT_LIST_DIR}/mingw32-find-root.cmake")

# Every module carries its own C and C++ runtime, so a station needs no compiler DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
