// ModuleRuntime.h - what every DLL built here links so that its static C++ runtime gives
// back at unload what it took.
//
// A module carries its own copy of the C++ runtime. Left alone, that copy takes a
// thread-local-storage slot (libgcc's emulated thread-locals, on the first exception),
// unnamed semaphores (the mutexes of libgcc's frame registry and of its thread-locals), a
// block per thread and libstdc++'s emergency exception pool, and never gives them back: a
// station that loads and releases a plug-in per unit runs out of slots after about a
// thousand loads. The module's entry
// point (ModuleEntry.cpp) calls the releases below after the C runtime has run the
// module's destructors, so nothing of the runtime runs after them.
//
// Linking: the static library qel_module_runtime with the options that QelModuleRuntime
// sets on it (the entry point, the semaphore wrappers); see cmake/QelModuleRuntime.cmake.
#pragma once

extern "C" {

// Frees every thread's thread-local objects and the slot that holds them. A thread-local
// used again afterwards (it must not be) takes a new slot.
void QelReleaseThreadLocals();

// Closes the unnamed semaphores that the module's runtime created and did not close.
void QelReleaseRuntimeSemaphores();

}  // extern "C"
