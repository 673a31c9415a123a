// PluginInterface.h - the entry points of controller and device-specific libraries.
//
// A plug-in exports them under their plain names as extern "C" cdecl functions; qel_dev
// finds them by name after loading the library from the station's local library folder.
// Nothing may throw out of an entry point. PluginEntryPoints.def lists them with their
// signatures; this header gives each a function type, NameFunction, and a descriptor,
// EntryPoints::Name, that ties the plain name to that type. A plug-in includes
// PluginExports.h, which declares its entry points through these types, so a definition
// that differs does not compile.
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
#define QEL_DEV_ENTRY_POINT(kind, name, presence, result, parameters) \
  typedef result QEL_DEV_CDECL name##Function parameters;
#include "PluginEntryPoints.def"
}  // extern "C"

namespace EntryPoints {

enum class Kind { Controller, Device };
enum class Presence { Required, Optional };

// One type per entry point: a look-up by descriptor cannot pair a name with another
// entry point's function type.
#define QEL_DEV_ENTRY_POINT(kind, name, presence, result, parameters) \
  struct name {                                                       \
    using Function = name##Function;                                  \
    static constexpr const char* Name = #name;                        \
    static constexpr Kind OfKind = Kind::kind;                        \
    static constexpr bool Required = Presence::presence == Presence::Required; \
  };
#include "PluginEntryPoints.def"

}  // namespace EntryPoints
