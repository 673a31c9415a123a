// WholeFile.h - a file's bytes in one read, for the readers of tables, modules and output.
#pragma once

#include <string>
#include <vector>

namespace station {

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes);

}  // namespace station
