// ModuleRuntime.h - what every DLL built here links so that its static C++ runtime gives
// back at unload what it took.
//
// A module carries its own copy of the C++ runtime. Left alone, that copy takes a
// thread-local-storage slot (libgcc's emulated thread-locals, on the first exception),
// unnamed semaphores (the mutexes of libgcc's frame registry and of its thread-locals), a
// block per thread and libstdc++'s emergency exception pool, and never gives them back: a
// station that loads and releases a plug-in per unit runs out of slots after about a
// thousand loads. The module's entry point (ModuleEntry.cpp) calls the releases below
// after the C runtime has run the module's destructors, so nothing of the runtime runs
// after them.
//
// Contract of the link (keep these in step; a mismatch links, but silently loses the
// release, and only tests/runtime/ModuleRuntimeTest.cpp and the soak notice):
// - How it is linked: the static library qel_module_runtime (runtime/CMakeLists.txt)
//   carries the link options below in its interface. In this tree
//   cmake/QelLinkModuleRuntime.cmake links it into every SHARED library; an SDK user gets
//   it as qel_dev::module_runtime through qel_dev::qel_dev (qel_dev/CMakeLists.txt) and
//   qel_dev_add_plugin (cmake/QelDevPlugin.cmake). Executables do not link it: the process
//   gives back everything when it ends.
// - Names that must agree (i686 symbols carry a leading underscore; -e and -u take the
//   symbol as the linker sees it, --wrap takes it without that underscore):
//     -e _QelModuleEntry@12        QelModuleEntry in ModuleEntry.cpp (stdcall, 3 arguments)
//     -u ___emutls_get_address     __emutls_get_address in ThreadLocals.cpp: pulls that
//                                  object in before libgcc.a is searched, so libgcc's
//                                  emutls.o (which defines the same two functions) stays out
//     --wrap=_imp__CreateSemaphoreW@16, --wrap=_imp__CloseHandle@4
//                                  the asm labels ___wrap__imp__...@N and ___real__imp__...@N
//                                  in RuntimeSemaphores.cpp
// - libgcc and libstdc++ facts relied on (GCC 12, win32 and posix thread models):
//   GCC reaches every thread_local through __emutls_get_address with libgcc's control
//   record {size, align, index, initial value} (ThreadLocals.cpp); libgcc's win32 mutexes
//   are semaphores made by CreateSemaphoreW without attributes or name and closed, if
//   ever, by CloseHandle, both through the import table; the frame registry deregisters in the
//   C runtime's atexit list at unload; libstdc++'s emergency pool is freed by
//   __gnu_cxx::__freeres; the runtime's thread-exit TLS callbacks sit before .CRT$XLY.
// - On a compiler upgrade, re-check: the four names above in `nm` of a built DLL (the entry
//   point's address is QelModuleEntry's, ___emutls_get_address is ours and not libgcc's);
//   that libgcc still makes its mutexes with CreateSemaphoreW (not CreateSemaphoreA,
//   SRW locks or critical sections); the control record's layout; __freeres; then
//   module_runtime_tests and `./dev soak` (no slot, handle or block kept per load).
// - Out of memory (or no slot left) ends the process with qel::kExitOutOfMemory and a line
//   on stderr (OutOfMemory.h), as qel_dev does.
// - Unnamed semaphores the module left open are closed at unload, each only if its
//   handle still names the semaphore the module made (RuntimeSemaphores.cpp); named ones
//   stay open.
#pragma once

extern "C" {

// Frees every thread's thread-local objects and the slot that holds them. A thread-local
// used again afterwards (it must not be) takes a new slot.
void QelReleaseThreadLocals();

// Closes the unnamed semaphores that the module's runtime created and did not close,
// those whose handle another module closed (and Windows may have given again) aside.
void QelReleaseRuntimeSemaphores();

}  // extern "C"
