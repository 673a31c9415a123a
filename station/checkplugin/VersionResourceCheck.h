// VersionResourceCheck.h - what qel_dev will make of a plug-in's version resource.
#pragma once

#include <string>

#include "Findings.h"

namespace station {

// Present; a 040904B0 string table; "FileVersion" agreeing with the fixed version;
// "OriginalFilename" naming the file; no pre-release, private or special build flag.
void CheckVersionResource(const std::string& path, Findings& findings);

}  // namespace station
