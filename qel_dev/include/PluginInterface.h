// PluginInterface.h - the entry points of controller and device-specific libraries.
//
// A plug-in exports them under these plain names as extern "C" cdecl functions; qel_dev
// finds them by name after loading the library from the station's local library folder.
// TString arguments by value belong to the callee for the call; pointers are borrowed.
// Nothing may throw out of an entry point. A plug-in declares its entry points through
// these types (extern "C" __declspec(dllexport) ID_DeviceFunction ID_Device;), so a
// definition that differs does not compile.
#pragma once

#include "ErrorCluster.h"
#include "TString.h"

extern "C" {

// Controller library. Required: VerifyControllerConnected (an error left in error makes
// qel_dev release the library again) and ID_Device; the others are optional.
typedef void VerifyControllerConnectedFunction(ErrorCluster* error, TString options,
                                               unsigned long reserved);  // reserved: 0
// Asked once for "DebugTools" with a scratch cluster; the result may be null.
typedef void* ControllerObjectPointerFunction(ErrorCluster* error, TString objectName);
typedef void ControllerExitFunction();
typedef void ID_DeviceFunction(ErrorCluster* error, TString* deviceLibrary);
typedef void ControllerVersionInfoFunction(TString* text);  // appended to the version report

// Device-specific library. Required: LibraryInitilize (spelled so); an error left in
// error makes qel_dev release the library again, the text is returned to the caller.
typedef void LibraryInitilizeFunction(ErrorCluster* error, TString* text, TString options,
                                      unsigned long reserved);  // reserved: 0
typedef void LibraryExitFunction();
typedef void DeviceSpecificVersionInfoFunction(TString* text);

}  // extern "C"
