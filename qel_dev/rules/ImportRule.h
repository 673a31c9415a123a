// ImportRule.h - what a DLL that a module imports is on a station, by WindowsDlls.def.
#pragma once

#include <string>

namespace qel {

enum class ImportKind {
  Windows,          // every station's Windows has it
  CompilerRuntime,  // a compiler's run-time DLL: no station has it; link it statically
  Other,            // neither: ours, the plug-in's own, or missing on a station
};

// By the list's names and name patterns, ignoring case.
ImportKind KindOfImport(const std::string& dll);

}  // namespace qel
