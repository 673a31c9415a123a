#include "PeImage.h"

#include <stdint.h>

#include <cstdio>

namespace station {
namespace {

// Bounds-checked little-endian reads over the file's bytes.
class Bytes {
 public:
  explicit Bytes(const std::vector<unsigned char>& file) : file_(file) {}

  bool Has(uint64_t offset, uint64_t size) const {
    return offset <= file_.size() && size <= file_.size() - offset;
  }
  uint32_t U16(uint64_t offset) const {
    return Has(offset, 2) ? file_[offset] | file_[offset + 1] << 8 : 0;
  }
  uint32_t U32(uint64_t offset) const {
    if (!Has(offset, 4)) return 0;
    return file_[offset] | file_[offset + 1] << 8 | file_[offset + 2] << 16 |
           static_cast<uint32_t>(file_[offset + 3]) << 24;
  }
  // A NUL-terminated name of at most 512 characters; false when it runs off the file.
  bool Name(uint64_t offset, std::string* name) const {
    name->clear();
    for (uint64_t i = offset; i < file_.size() && name->size() <= 512; ++i) {
      if (file_[i] == 0) return true;
      name->push_back(static_cast<char>(file_[i]));
    }
    return false;
  }

 private:
  const std::vector<unsigned char>& file_;
};

struct Section {
  uint32_t address, virtualSize, rawSize, rawOffset;
};

// The file offset of a relative virtual address, or false when no section holds it.
bool FileOffset(const std::vector<Section>& sections, uint32_t rva, uint64_t* offset) {
  for (const Section& section : sections) {
    uint32_t size = section.virtualSize > section.rawSize ? section.virtualSize : section.rawSize;
    if (rva >= section.address && rva - section.address < size) {
      uint32_t within = rva - section.address;
      if (within >= section.rawSize) return false;  // uninitialised data has no bytes
      *offset = static_cast<uint64_t>(section.rawOffset) + within;
      return true;
    }
  }
  return false;
}

// Works on a copy of the image as filled so far, so a failed result still carries isDll, is64Bit
// and any names already read.
PeImage Fail(PeImage image, const std::string& problem) {
  image.valid = false;
  image.problem = problem;
  return image;
}

const uint32_t kMaxEntries = 65536;  // more names than any real module has

}  // namespace

PeImage ReadPeImage(const std::vector<unsigned char>& file) {
  PeImage image;
  Bytes bytes(file);
  if (!bytes.Has(0, 64) || file[0] != 'M' || file[1] != 'Z') {
    return Fail(image, "not a Windows module (no MZ header)");
  }
  const uint64_t pe = bytes.U32(0x3C);
  if (!bytes.Has(pe, 24) || bytes.U32(pe) != 0x00004550) {
    return Fail(image, "not a Windows module (no PE header)");
  }
  const uint32_t sectionCount = bytes.U16(pe + 6);
  const uint32_t optionalSize = bytes.U16(pe + 20);
  image.isDll = (bytes.U16(pe + 22) & 0x2000) != 0;
  const uint64_t optional = pe + 24;
  const uint32_t magic = bytes.U16(optional);
  if (magic != 0x10B && magic != 0x20B) return Fail(image, "a PE file with an unknown optional header");
  image.is64Bit = magic == 0x20B;
  const uint64_t directoryCountAt = optional + (image.is64Bit ? 108 : 92);
  const uint64_t directories = optional + (image.is64Bit ? 112 : 96);
  if (!bytes.Has(optional, optionalSize) || directoryCountAt + 4 > optional + optionalSize) {
    return Fail(image, "a PE file cut short in its optional header");
  }
  const uint32_t directoryCount = bytes.U32(directoryCountAt);

  std::vector<Section> sections;
  const uint64_t table = optional + optionalSize;
  if (!bytes.Has(table, 40ull * sectionCount)) return Fail(image, "a PE file cut short in its section table");
  for (uint32_t i = 0; i < sectionCount; ++i) {
    uint64_t at = table + 40ull * i;
    sections.push_back({bytes.U32(at + 12), bytes.U32(at + 8), bytes.U32(at + 16), bytes.U32(at + 20)});
  }
  auto directory = [&](uint32_t index, uint32_t* rva, uint32_t* size) {
    uint64_t at = directories + 8ull * index;
    bool present = index < directoryCount && at + 8 <= optional + optionalSize;
    *rva = present ? bytes.U32(at) : 0;
    *size = present ? bytes.U32(at + 4) : 0;
  };

  uint32_t rva = 0, size = 0;
  uint64_t offset = 0;
  directory(0, &rva, &size);
  if (rva != 0) {
    if (!FileOffset(sections, rva, &offset) || !bytes.Has(offset, 40)) {
      return Fail(image, "its export table lies outside the file");
    }
    const uint32_t names = bytes.U32(offset + 24);
    uint64_t nameTable = 0;
    if (names > kMaxEntries || (names > 0 && (!FileOffset(sections, bytes.U32(offset + 32), &nameTable) ||
                                              !bytes.Has(nameTable, 4ull * names)))) {
      return Fail(image, "its export name table lies outside the file");
    }
    for (uint32_t i = 0; i < names; ++i) {
      uint64_t nameAt = 0;
      std::string name;
      if (!FileOffset(sections, bytes.U32(nameTable + 4ull * i), &nameAt) || !bytes.Name(nameAt, &name)) {
        return Fail(image, "an export name lies outside the file");
      }
      image.exports.push_back(name);
    }
  }

  directory(1, &rva, &size);
  if (rva != 0) {
    if (!FileOffset(sections, rva, &offset)) return Fail(image, "its import table lies outside the file");
    for (uint32_t i = 0;; ++i) {
      uint64_t at = offset + 20ull * i;
      if (i >= kMaxEntries || !bytes.Has(at, 20)) return Fail(image, "its import table runs off the file");
      bool last = true;
      for (int word = 0; word < 5; ++word) last = last && bytes.U32(at + 4 * word) == 0;
      if (last) break;
      uint64_t nameAt = 0;
      std::string name;
      if (!FileOffset(sections, bytes.U32(at + 12), &nameAt) || !bytes.Name(nameAt, &name)) {
        return Fail(image, "an imported DLL's name lies outside the file");
      }
      image.imports.push_back(name);
    }
  }
  image.valid = true;
  return image;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes) {
  bytes->clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace station
