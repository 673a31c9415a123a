// ResourceStringTable.h - the string table of a resource-only module, read as plain data.
//
// A configuration file is never loaded as a module: loading runs a module's entry point,
// and a damaged string block can crash the platform's own string reader. Here the file is
// read into memory and its image headers and resource directory are parsed with every
// offset and length checked against the bytes that are there, so a damaged file only ever
// reads as "no such module" or "no such string".
#pragma once

#include <cstddef>
#include <cstdint>

#include "TString.h"
#include "PeFile.h"

class ResourceStringTable {
 public:
  // False when path cannot be read or holds no 32-bit Windows module image, the files
  // that the platform's loader refuses. A module without resources reads as true.
  bool Read(const TString& path);

  // The string with id, as LoadStringA gives it with a buffer of bufferSize characters:
  // converted to the ANSI code page, cut to bufferSize - 1 characters, and ending at a
  // NUL it holds. False, and text left alone, when the string is absent, has no
  // characters, or its resource is damaged.
  bool String(unsigned int id, unsigned int bufferSize, TString* text) const;

 private:
  // Where the bytes of an address in the loaded image lie in the file; false when none do.
  bool FileSpan(uint32_t address, PeSpan* span) const;
  // Reads inside the resource section, offset counted from its root directory.
  bool ResourceU16(size_t offset, uint16_t* value) const;
  bool ResourceU32(size_t offset, uint32_t* value) const;
  // How many named and numbered entries a directory holds.
  bool EntryCounts(size_t directory, uint16_t* named, uint16_t* numbered) const;
  // The entry of one directory level whose name is id; false when there is none.
  bool FindEntry(size_t directory, uint32_t id, uint32_t* target) const;
  bool FindLanguageEntry(size_t directory, uint32_t* target) const;
  bool StringBlock(unsigned int id, PeSpan* block) const;

  PeFile image_;
  PeSpan resources_ = {0, 0};  // the resource section from the root directory on
};
