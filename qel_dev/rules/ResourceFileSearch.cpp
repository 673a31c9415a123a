/*
 * Builds the candidate paths by plain joining, without touching the disk.
 */
#include "ResourceFileSearch.h"

namespace qel {

std::vector<ResourceFileCandidate> ResourceFileCandidates(const std::string& programFolder,
                                                          const std::string& libraryFolder) {
  // A folder without its trailing separator would fuse with the file name.
  return {{ResourceFilePlace::BesideProgram, programFolder + kResourceFileName},
          {ResourceFilePlace::BesideLibrary, libraryFolder + kResourceFileName}};
}

}  // namespace qel
