// ResourceFileSearch.h - where qel_dev looks for its configuration file, in its order.
#pragma once

#include <string>
#include <vector>

namespace qel {

// The station's files by name: the configuration, and the common library beside it.
constexpr char kResourceFileName[] = "qel_dev.rsc";
constexpr char kLibraryFileName[] = "qel_dev.dll";

enum class ResourceFilePlace { BesideProgram, BesideLibrary };

struct ResourceFileCandidate {
  ResourceFilePlace place;
  std::string path;
};

// Beside the executable first, then beside qel_dev.dll; the first that exists is read.
// Both folders end in their separator.
std::vector<ResourceFileCandidate> ResourceFileCandidates(const std::string& programFolder,
                                                          const std::string& libraryFolder);

}  // namespace qel
