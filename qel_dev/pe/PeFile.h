// PeFile.h - the headers and section table of a Windows module image, read as plain data.
//
// Every read is checked against the bytes that are there, so a damaged or hostile file
// only ever reads as a fault or a missing part, never as a read past its end. What a
// reader accepts beyond that (machines, 64-bit modules, tables) is its own business; this
// needs no Windows and builds everywhere.
#pragma once

#include <stdint.h>

#include <vector>

#include "PeLayout.h"

// A run of the file's bytes.
struct PeSpan {
  uint64_t offset;
  uint64_t length;
};

class PeFile {
 public:
  // The first part of the headers that the file lacks or whose form is unknown, in the
  // order they are read. Only a file without a fault has its section table read.
  enum class Fault {
    None,
    NoDosHeader,             // shorter than a DOS header, or no "MZ"
    NoPeHeader,              // no "PE\0\0" and file header where the DOS header points
    UnknownOptionalHeader,   // neither PE32 nor PE32+
    OptionalHeaderCutShort,  // the file ends inside the size the file header gives it
    SectionTableCutShort,
  };

  // Which section answers for an address when sections overlap or lie partly outside
  // the file.
  enum class Lookup {
    // The first whose loaded range (the larger of its virtual and raw sizes) holds the
    // address, as the loader lays sections out; its uninitialised tail has no bytes.
    FirstMapped,
    // The first with a byte in the file for the address.
    FirstWithBytes,
  };

  explicit PeFile(std::vector<unsigned char> bytes = {});

  const std::vector<unsigned char>& bytes() const { return bytes_; }
  Fault fault() const { return fault_; }

  // Bounds-checked little-endian reads; a value not wholly in the file reads as 0.
  bool Has(uint64_t offset, uint64_t length) const;
  uint16_t U16(uint64_t offset) const;
  uint32_t U32(uint64_t offset) const;

  // File header fields; meaningful once the fault is past NoPeHeader.
  uint16_t Machine() const { return U16(fileHeader_ + pe::kFileMachine); }
  uint16_t Characteristics() const { return U16(fileHeader_ + pe::kFileCharacteristics); }
  // Meaningful once the fault is past UnknownOptionalHeader.
  bool Is64Bit() const;
  // Whether the optional header is long enough to say how many data directories it has.
  bool HasDirectoryCount() const;
  // The address of data directory index, 0 when the optional header lists none there.
  uint32_t DirectoryAddress(uint32_t index) const;

  // One past the last byte that the section table gives a section (0 without sections):
  // a file shorter than that was cut short. Meaningful once the fault is None.
  uint64_t SectionDataEnd() const;

  // Where the bytes of an address in the loaded image lie in the file: from their offset
  // to the end of the section's bytes or of the file, whichever comes first (length 0
  // when the section's bytes lie past the file's end). False when no section answers.
  bool FileSpan(uint32_t address, Lookup lookup, PeSpan* span) const;

 private:
  struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
  };

  Fault ReadHeaders();
  uint64_t DirectoryCountAt() const;

  std::vector<unsigned char> bytes_;
  uint64_t fileHeader_ = 0;
  uint64_t optionalHeader_ = 0;
  uint32_t optionalSize_ = 0;
  uint16_t optionalMagic_ = 0;
  std::vector<Section> sections_;
  Fault fault_;
};
