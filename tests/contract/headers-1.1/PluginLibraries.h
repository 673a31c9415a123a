// PluginLibraries.h - the station's controller and device-specific libraries.
//
// At most one controller library and one device-specific library are loaded per process,
// always from the local library folder; the device-specific library only while a
// controller library is loaded. A library entry names a library: a file name (any folder
// is dropped), optionally '|' and options for the library's first entry point. Every
// function taking an ErrorCluster does nothing and returns an empty value when it
// already holds an error. None of them may run concurrently with another. Called from
// inside an entry point of a loaded library, a load that would unload that library is
// error 14 and changes nothing.
#pragma once

#include <cstdint>

#include "ErrorCluster.h"
#include "QelDevApi.h"
#include "TString.h"

// An entry point as the platform's look-up gives it; EntryPointAs gives it its type.
typedef intptr_t(__stdcall* LibraryFunction)();

template <typename Function>
Function* EntryPointAs(LibraryFunction found) {
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

// Loads the library of the entry name or, when name is empty, the first entry of the
// controller list file that loads; copies a library found only in the released folder
// first, or whose local copy is no whole module image. Returns the controller version
// check's warning text, after a line saying so when a broken local copy was replaced.
// When no entry of the list starts, nothing stays loaded (-1223). The list is read from
// a disk file of at most 1 MiB (else 7, past the bound 32), past a UTF-8 byte-order mark.
QEL_DEV_API TString LoadControllerLibrary(ErrorCluster* error, TString name);
// The device-specific library entry that the loaded controller names.
QEL_DEV_API TString ID_Device(ErrorCluster* error);
// Unloads the device-specific library; then, when name is not empty, loads and starts
// the one it names. Returns the text its LibraryInitilize wrote.
QEL_DEV_API TString LoadDeviceLibrary(ErrorCluster* error, const TString& name);

// Entry points of the loaded libraries: null and error 15 when none is loaded, error 12
// when the entry point is missing.
QEL_DEV_API LibraryFunction GetControllerFunctionAddress(ErrorCluster* error, const char* functionName);
QEL_DEV_API LibraryFunction GetDeviceFunctionAddress(ErrorCluster* error, const char* functionName);
// The loaded controller's "DebugTools" object; a null error returns it unconditionally.
QEL_DEV_API void* DebugTools(ErrorCluster* error);
// The loaded library's full path, or its file name with extension; empty when none.
QEL_DEV_API TString ControllerDLL_FileName(bool fullPath);
QEL_DEV_API TString DeviceDLL_FileName(bool fullPath);
