#include "StringTableReading.h"

#include "PeFile.h"
#include "PeLayout.h"

namespace pe {
namespace {

const char* FaultText(PeFile::Fault fault) {
  switch (fault) {
    case PeFile::Fault::None: return "";
    case PeFile::Fault::NoDosHeader: return "no module header (no \"MZ\" at its start)";
    case PeFile::Fault::NoPeHeader: return "no PE header where the module header points";
    case PeFile::Fault::UnknownOptionalHeader: return "an optional header of unknown form";
    case PeFile::Fault::OptionalHeaderCutShort: return "cut short inside its optional header";
    case PeFile::Fault::SectionTableCutShort: return "cut short inside its section table";
  }
  return "damaged headers";
}

// The resource section from its root directory on, reads checked against both the
// section's bytes in the file and the file.
class Resources {
 public:
  Resources(const PeFile& image, PeSpan span) : image_(image), span_(span) {}
  bool U16(uint64_t at, uint32_t* value) const {
    if (at + 2 > span_.length) return false;
    *value = image_.U16(span_.offset + at);
    return true;
  }
  bool U32(uint64_t at, uint32_t* value) const {
    if (at + 4 > span_.length) return false;
    *value = image_.U32(span_.offset + at);
    return true;
  }
  // The target of the entry named id (or, for language, the first entry); 1: none there,
  // -1: the directory is cut off.
  int Find(uint32_t directory, uint32_t id, bool first, uint32_t* target) const {
    uint32_t named = 0, numbered = 0;
    if (!U16(directory + kResourceNamedEntries, &named) || !U16(directory + kResourceIdEntries, &numbered)) return -1;
    for (uint32_t i = 0; i < named + numbered; ++i) {
      const uint64_t entry = directory + kResourceDirectorySize + kResourceEntrySize * i;
      uint32_t name = 0, offset = 0;
      if (!U32(entry, &name) || !U32(entry + kResourceEntryOffset, &offset)) return -1;
      if (first || name == id) {
        *target = offset;
        return 0;
      }
    }
    return 1;
  }

 private:
  const PeFile& image_;
  PeSpan span_;
};

void Damage(StringTableReading* reading, unsigned id, const std::string& what, std::u16string part = u"") {
  TableString& string = reading->strings[id];
  string.state = TableString::State::kDamaged;
  string.damage = what;
  string.text = std::move(part);
}

// One block's string for id: the block's bytes run from span (length what the file
// holds) and are declared as size bytes.
void ReadFromBlock(const PeFile& image, PeSpan span, uint32_t size, unsigned id, StringTableReading* reading) {
  const uint64_t available = span.length < size ? span.length : size;
  const bool cut = span.length < size;
  uint64_t at = 0;
  for (unsigned index = 0;; ++index) {
    if (at + 2 > available) {
      Damage(reading, id, cut ? "its string block is cut off by the end of the file"
                              : "the string table is damaged: a string's length runs past its block");
      return;
    }
    const uint32_t length = image.U16(span.offset + at);
    at += 2;
    if (index == id % kStringsPerBlock) {
      if (length == 0) return;  // absent
      std::u16string text;
      for (uint32_t unit = 0; unit < length && at + 2 <= available; ++unit, at += 2) {
        text += static_cast<char16_t>(image.U16(span.offset + at));
      }
      if (text.size() < length) {
        Damage(reading, id,
               std::string(cut ? "cut off by the end of the file" : "the string table is damaged") + " after " +
                   std::to_string(text.size()) + " of " + std::to_string(length) + " characters",
               text);
        return;
      }
      TableString& string = reading->strings[id];
      string.state = TableString::State::kWhole;
      string.text = text;
      return;
    }
    at += 2ULL * length;
  }
}

}  // namespace

bool StringTableReading::Damaged() const {
  if (!fault.empty()) return true;
  for (const auto& string : strings) {
    if (string.second.state == TableString::State::kDamaged) return true;
  }
  return false;
}

StringTableReading ReadStringTable(const std::vector<unsigned char>& bytes, const std::vector<unsigned>& ids) {
  StringTableReading reading;
  for (unsigned id : ids) reading.strings[id];
  if (bytes.empty()) {
    reading.fault = "empty (0 bytes)";
    return reading;
  }
  const PeFile image(bytes);
  if (image.fault() != PeFile::Fault::None) {
    reading.fault = FaultText(image.fault());
    return reading;
  }
  if (image.Machine() != kMachineI386 || image.Is64Bit()) {
    reading.fault = "a module for another machine than 32-bit Windows";
    return reading;
  }
  reading.module = true;
  if (image.SectionDataEnd() > bytes.size()) {
    reading.fault = "cut short: its sections need " + std::to_string(image.SectionDataEnd()) + " bytes, the file has " +
                    std::to_string(bytes.size());
  }
  const uint32_t address = image.DirectoryAddress(kResourceDirectory);
  if (address == 0) return reading;  // a module without resources holds no strings
  PeSpan span = {0, 0};
  if (!image.FileSpan(address, PeFile::Lookup::FirstWithBytes, &span) || span.length == 0) {
    for (unsigned id : ids) Damage(&reading, id, "its resources lie past the end of the file");
    return reading;
  }
  const Resources resources(image, span);
  for (unsigned id : ids) {
    // Type, then block (ID / 16 + 1), then the first language: two subdirectories and a
    // data entry.
    uint32_t target = 0;
    int found = resources.Find(0, kStringResourceType, false, &target);
    if (found == 0 && (target & kResourceSubdirectory)) {
      found = resources.Find(target & ~kResourceSubdirectory, id / kStringsPerBlock + 1, false, &target);
      if (found == 0 && (target & kResourceSubdirectory)) {
        found = resources.Find(target & ~kResourceSubdirectory, 0, true, &target);
      } else if (found == 0) {
        found = -1;
      }
    } else if (found == 0) {
      found = -1;
    }
    if (found == 1) continue;  // absent
    uint32_t blockAddress = 0, blockSize = 0;
    if (found < 0 || (target & kResourceSubdirectory) || !resources.U32(target + kResourceDataAddress, &blockAddress) ||
        !resources.U32(target + kResourceDataSize, &blockSize)) {
      Damage(&reading, id, "the resource directory is cut off or damaged");
      continue;
    }
    PeSpan block = {0, 0};
    if (!image.FileSpan(blockAddress, PeFile::Lookup::FirstWithBytes, &block)) block = {0, 0};
    ReadFromBlock(image, block, blockSize, id, &reading);
  }
  return reading;
}

}  // namespace pe
