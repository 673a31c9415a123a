// PluginInterface.h - the entry points of controller and device-specific libraries.
//
// A plug-in exports them under these plain names as extern "C" cdecl functions; qel_dev
// finds them by name after loading the library from the station's local library folder.
// TString arguments by value belong to the callee for the call; pointers are borrowed.
// Nothing may throw out of an entry point. A plug-in includes PluginExports.h, which
// declares its entry points through these types, so a definition that differs does not
// compile.
#pragma once

#include "ErrorCluster.h"
#include "TString.h"

// Said in the types, so that a build that changes the default convention (-mrtd) still
// makes and calls entry points the way every other module does.
#if defined(_WIN32)
#  define QEL_DEV_CDECL __cdecl
#else
#  define QEL_DEV_CDECL
#endif

extern "C" {

// Controller library. Required: VerifyControllerConnected (an error left in error makes
// qel_dev release the library again) and ID_Device; the others are optional.
typedef void QEL_DEV_CDECL VerifyControllerConnectedFunction(ErrorCluster* error, TString options,
                                                             unsigned long reserved);  // 0
// Asked once for "DebugTools" with a scratch cluster; the result may be null.
typedef void* QEL_DEV_CDECL ControllerObjectPointerFunction(ErrorCluster* error,
                                                            TString objectName);
typedef void QEL_DEV_CDECL ControllerExitFunction();
typedef void QEL_DEV_CDECL ID_DeviceFunction(ErrorCluster* error, TString* deviceLibrary);
// The text is appended to the version report.
typedef void QEL_DEV_CDECL ControllerVersionInfoFunction(TString* text);

// Device-specific library. Required: LibraryInitilize (spelled so); an error left in
// error makes qel_dev release the library again, the text is returned to the caller.
typedef void QEL_DEV_CDECL LibraryInitilizeFunction(ErrorCluster* error, TString* text,
                                                    TString options,
                                                    unsigned long reserved);  // 0
typedef void QEL_DEV_CDECL LibraryExitFunction();
typedef void QEL_DEV_CDECL DeviceSpecificVersionInfoFunction(TString* text);

}  // extern "C"
