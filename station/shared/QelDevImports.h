// QelDevImports.h - whether a station's qel_dev.dll exports every function that a plug-in
// imports from it, and which version of qel_dev.dll brought each one it lacks.
//
// A plug-in built with a newer kit may import what an older qel_dev.dll does not export;
// Windows then refuses to load it, and Wine aborts at the first call. The versions come
// from qel_dev.exports, the baseline that the build of qel_dev.dll is held to.
#pragma once

#include <string>
#include <vector>

#include "Console.h"
#include "ExitStatus.h"
#include "PeImage.h"

namespace station {

struct MissingExport {
  std::string name;      // as imported, mangled for C++
  std::string readable;  // demangled, or the name itself
  std::string since;     // the version of qel_dev.dll that first exported it; "" for none so far
};

// The functions plugin imports from qel_dev.dll (by name, in any case of the DLL's name)
// that are not among qelDevExports, in the plug-in's order.
std::vector<MissingExport> MissingQelDevExports(const PeImage& plugin, const std::vector<std::string>& qelDevExports);

// The finding for them: qelDev says which qel_dev.dll, such as "the station's qel_dev.dll
// 1.0.0.0 (C:\Station\qel_dev.dll)".
std::string MissingExportsText(const std::vector<MissingExport>& missing, const std::string& qelDev);

// Reads the qel_dev.dll at path and checks the plug-in against it; "" when nothing is
// missing, else the finding (or why the qel_dev.dll could not be read).
std::string CheckImportsAgainstQelDev(const PeImage& plugin, const std::string& qelDevPath);

// For verify: each plug-in file (those that do not exist are passed over) against the
// station's qel_dev.dll, a line for each that needs what it lacks (an error; also a JSON
// finding).
ExitStatus CheckPluginImports(const std::vector<std::string>& plugins, Console& console);

}  // namespace station
