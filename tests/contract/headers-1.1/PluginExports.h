// PluginExports.h - declares the entry points that a plug-in library exports.
//
// Include it in the plug-in source that defines them. It declares the entry points of
// both interfaces (PluginEntryPoints.def) extern "C", exported from the DLL under their
// plain names, with the C calling convention. A definition with another signature then
// fails to compile ("conflicting declaration of C function"); qel_dev_add_plugin also
// makes a definition without an earlier declaration an error, which catches a misspelt
// name and a signature that would otherwise become a C++ overload that is never exported.
// Define the entry points of your kind of library only: a declaration that is never
// defined exports nothing.
//
//   #include "PluginExports.h"
//   void ControllerExit() {}   // exported as "ControllerExit"
#pragma once

#include "PluginInterface.h"

#define QEL_DEV_ENTRY_POINT(kind, name, presence, result, parameters) \
  extern "C" __declspec(dllexport) name##Function name;
#include "PluginEntryPoints.def"
