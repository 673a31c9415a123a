// PeImage.h - the export and import names of a Windows module, read from its file.
//
// Reads the file as data and never loads it, so a broken or hostile file cannot run
// code or crash the reader: every offset is checked against the file's size.
#pragma once

#include <string>
#include <vector>

namespace station {

struct PeImage {
  bool valid = false;       // a PE module whose export and import tables could be read
  std::string problem;      // why not, in plain words
  bool is64Bit = false;     // a PE32+ module, which a 32-bit station cannot load
  bool isDll = false;       // marked as a DLL
  std::vector<std::string> exports;  // exported names, in the file's order
  std::vector<std::string> imports;  // the DLLs it imports from, in the file's order
  // Per entry of imports, the functions imported from it by name (not those by ordinal).
  std::vector<std::vector<std::string>> importedNames;
};

PeImage ReadPeImage(const std::vector<unsigned char>& file);

}  // namespace station
