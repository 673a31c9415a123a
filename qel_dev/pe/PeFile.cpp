// PeFile.cpp - DOS, PE and optional headers, data directories and sections, checked.
#include "PeFile.h"

#include <algorithm>
#include <utility>

PeFile::PeFile(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) { fault_ = ReadHeaders(); }

bool PeFile::Has(uint64_t offset, uint64_t length) const {
  // Compares length with what remains, since offset + length could wrap. In 100 bytes, offset 96
  // allows length 4 but not 5.
  return offset <= bytes_.size() && length <= bytes_.size() - offset;
}

uint16_t PeFile::U16(uint64_t offset) const {
  if (!Has(offset, 2)) return 0;
  return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
}

uint32_t PeFile::U32(uint64_t offset) const {
  if (!Has(offset, 4)) return 0;
  // Each byte is widened first: 0x80 or more shifted left by 24 would not fit a signed int.
  return static_cast<uint32_t>(bytes_[offset]) | static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes_[offset + 2]) << 16 | static_cast<uint32_t>(bytes_[offset + 3]) << 24;
}

PeFile::Fault PeFile::ReadHeaders() {
  if (!Has(0, pe::kDosHeaderSize) || bytes_[0] != 'M' || bytes_[1] != 'Z') return Fault::NoDosHeader;
  const uint64_t pe = U32(pe::kDosPeHeaderOffset);
  if (!Has(pe, 4 + pe::kFileHeaderSize) || U32(pe) != pe::kPeSignature) return Fault::NoPeHeader;
  fileHeader_ = pe + 4;
  optionalHeader_ = fileHeader_ + pe::kFileHeaderSize;
  optionalSize_ = U16(fileHeader_ + pe::kFileSizeOfOptionalHeader);
  optionalMagic_ = U16(optionalHeader_ + pe::kOptionalMagic);
  if (optionalMagic_ != pe::kOptionalMagic32 && optionalMagic_ != pe::kOptionalMagic64) {
    return Fault::UnknownOptionalHeader;
  }
  if (!Has(optionalHeader_, optionalSize_)) return Fault::OptionalHeaderCutShort;

  const uint32_t sectionCount = U16(fileHeader_ + pe::kFileNumberOfSections);
  const uint64_t table = optionalHeader_ + optionalSize_;
  if (!Has(table, pe::kSectionHeaderSize * sectionCount)) return Fault::SectionTableCutShort;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const uint64_t header = table + pe::kSectionHeaderSize * i;
    sections_.push_back({U32(header + pe::kSectionVirtualAddress), U32(header + pe::kSectionVirtualSize),
                         U32(header + pe::kSectionSizeOfRawData), U32(header + pe::kSectionPointerToRawData)});
  }
  return Fault::None;
}

bool PeFile::Is64Bit() const { return optionalMagic_ == pe::kOptionalMagic64; }

// The count comes just before the directories; a PE32+ header's fields before it are wider.
uint64_t PeFile::DirectoryCountAt() const {
  return optionalHeader_ + (Is64Bit() ? pe::kOptionalNumberOfRvaAndSizes64 : pe::kOptionalNumberOfRvaAndSizes32);
}

bool PeFile::HasDirectoryCount() const { return DirectoryCountAt() + 4 <= optionalHeader_ + optionalSize_; }

uint32_t PeFile::DirectoryAddress(uint32_t index) const {
  const uint64_t entry = DirectoryCountAt() + 4 + pe::kDataDirectoryEntrySize * index;
  if (entry + pe::kDataDirectoryEntrySize > optionalHeader_ + optionalSize_ || index >= U32(DirectoryCountAt())) return 0;
  return U32(entry);
}

bool PeFile::FileSpan(uint32_t address, Lookup lookup, PeSpan* span) const {
  for (const Section& section : sections_) {
    if (address < section.virtualAddress) continue;
    const uint32_t into = address - section.virtualAddress;
    const uint64_t offset = uint64_t(section.rawOffset) + into;  // no wrap past 4 GiB
    const uint64_t inFile = offset < bytes_.size() ? bytes_.size() - offset : 0;
    if (lookup == Lookup::FirstMapped) {
      if (into >= std::max(section.virtualSize, section.rawSize)) continue;
      // With virtual size 0x3000 and raw size 0x200, an offset of 0x300 belongs to this section
      // but has no bytes, so later sections are not tried.
      if (into >= section.rawSize) return false;
    } else if (into >= section.rawSize || inFile == 0) {
      continue;
    }
    *span = {offset, std::min<uint64_t>(section.rawSize - into, inFile)};
    return true;
  }
  return false;
}

uint64_t PeFile::SectionDataEnd() const {
  uint64_t end = 0;
  for (const Section& section : sections_) {
    // Without raw data the section's file offset must not raise the end.
    if (section.rawSize == 0) continue;
    end = std::max(end, uint64_t(section.rawOffset) + section.rawSize);
  }
  return end;
}
