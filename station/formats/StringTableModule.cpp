/*
 * Builds in memory a 32-bit PE library whose single section is a string-table resource.
 * ResourceSection lays out the resource tree and its strings first, because the headers need the
 * section's final size; StringTableModule then writes the headers and copies the section in behind
 * them. Both write through Bytes at computed offsets, and whatever is not written stays zero, so
 * the header fields absent here, the entry point among them, are zero.
 */
#include "StringTableModule.h"

#include <algorithm>

namespace station {
namespace {

const uint32_t kFileAlignment = 0x200;
const uint32_t kSectionAlignment = 0x1000;
const uint32_t kPeHeaderAt = 0x80;
const uint32_t kOptionalHeaderSize = 0xE0;  // PE32 with its sixteen data directories
const uint32_t kResourceDirectory = 2;
const uint32_t kStringType = 6;
const uint32_t kSubdirectory = 0x80000000u;
const uint32_t kDirectorySize = 16;
const uint32_t kEntrySize = 8;
const uint32_t kDataEntrySize = 16;

// A zero-filled buffer written little-endian at absolute offsets, in any order. A write past the
// end enlarges it first, so callers need not know the final size.
class Bytes {
 public:
  explicit Bytes(size_t size = 0) : bytes_(size, 0) {}
  void U16(size_t at, uint32_t value) {
    Grow(at + 2);
    bytes_[at] = value & 0xFF;
    bytes_[at + 1] = (value >> 8) & 0xFF;
  }
  void U32(size_t at, uint32_t value) {
    U16(at, value & 0xFFFF);
    U16(at + 2, value >> 16);
  }
  void Text(size_t at, const char* text) {
    for (size_t i = 0; text[i] != '\0'; ++i) {
      Grow(at + i + 1);
      bytes_[at + i] = static_cast<unsigned char>(text[i]);
    }
  }
  void Grow(size_t size) {
    if (bytes_.size() < size) bytes_.resize(size, 0);
  }
  size_t Size() const { return bytes_.size(); }
  std::vector<unsigned char>& Vector() { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// Rounds up to a multiple of alignment: 0x201 becomes 0x400 for 0x200, while 0x200 and 0 stay as
// they are.
uint32_t Align(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// A directory header with count numbered entries.
void Directory(Bytes* section, uint32_t at, uint32_t count) { section->U16(at + 14, count); }

// The resource section, addresses counted from sectionAddress in the loaded image.
Bytes ResourceSection(const std::map<unsigned, std::u16string>& strings, uint32_t sectionAddress) {
  // Block n + 1 holds the strings 16 n to 16 n + 15, each as a count and its units.
  std::map<uint32_t, std::vector<std::u16string>> blocks;
  for (const auto& string : strings) {
    // An empty string needs no entry: its slot reads as a zero count anyway, and a block without
    // any text is not made.
    if (string.second.empty()) continue;
    // ID 35 goes to block 3 (35 >> 4 is 2, plus 1), slot 3 (35 & 15).
    std::vector<std::u16string>& block = blocks[(string.first >> 4) + 1];
    block.resize(16);
    block[string.first & 15] = string.second;
  }
  const uint32_t count = static_cast<uint32_t>(blocks.size());
  // The tree comes first, the strings last. With two blocks the type directory is at 24, the
  // language directories at 56, the data entries at 104 and the strings at 136.
  const uint32_t typeDirectory = kDirectorySize + kEntrySize;
  const uint32_t languageDirectories = typeDirectory + kDirectorySize + count * kEntrySize;
  const uint32_t dataEntries = languageDirectories + count * (kDirectorySize + kEntrySize);
  uint32_t data = dataEntries + count * kDataEntrySize;

  Bytes section;
  Directory(&section, 0, 1);
  section.U32(kDirectorySize, kStringType);
  // The top bit marks an offset that leads to another directory; the language entries below leave
  // it clear because theirs leads to a data entry.
  section.U32(kDirectorySize + 4, kSubdirectory | typeDirectory);
  Directory(&section, typeDirectory, count);
  uint32_t k = 0;
  for (const auto& block : blocks) {
    const uint32_t language = languageDirectories + k * (kDirectorySize + kEntrySize);
    const uint32_t entry = dataEntries + k * kDataEntrySize;
    section.U32(typeDirectory + kDirectorySize + k * kEntrySize, block.first);  // IDs ascending
    section.U32(typeDirectory + kDirectorySize + k * kEntrySize + 4, kSubdirectory | language);
    Directory(&section, language, 1);
    section.U32(language + kDirectorySize, 0);  // language neutral
    section.U32(language + kDirectorySize + 4, entry);
    uint32_t at = data;
    for (const std::u16string& text : block.second) {
      // A string has its length in front and no terminator, so an absent one still takes two
      // bytes. Without them the strings after it would move to wrong IDs.
      section.U16(at, static_cast<uint32_t>(text.size()));
      at += 2;
      for (char16_t unit : text) {
        section.U16(at, unit);
        at += 2;
      }
    }
    // Directory offsets count from the start of the section, but a data entry holds an address
    // relative to the image base, hence sectionAddress.
    section.U32(entry, sectionAddress + data);
    section.U32(entry + 4, at - data);
    // The size just stored leaves the padding out; Grow makes the padding real, so that the
    // section's size includes it after the last block too.
    data = Align(at, 4);
    section.Grow(data);
    ++k;
  }
  return section;
}

}  // namespace

std::vector<unsigned char> StringTableModule(const std::map<unsigned, std::u16string>& strings) {
  const uint32_t sectionAddress = kSectionAlignment;
  Bytes section = ResourceSection(strings, sectionAddress);
  const uint32_t virtualSize = static_cast<uint32_t>(section.Size());
  const uint32_t rawSize = Align(virtualSize, kFileAlignment);
  const uint32_t headersSize = kFileAlignment;

  Bytes image(headersSize + rawSize);
  image.Text(0, "MZ");
  image.U32(0x3C, kPeHeaderAt);
  // The two zero bytes that complete the signature are already in the buffer, which is why the
  // file header starts four bytes on.
  image.Text(kPeHeaderAt, "PE");
  const uint32_t file = kPeHeaderAt + 4;
  image.U16(file, 0x014C);  // i386
  image.U16(file + 2, 1);   // one section
  image.U16(file + 16, kOptionalHeaderSize);
  image.U16(file + 18, 0x2102);  // executable image, 32-bit machine, DLL
  const uint32_t optional = file + 20;
  image.U16(optional, 0x010B);  // PE32
  image.U32(optional + 8, rawSize);             // initialised data
  image.U32(optional + 24, sectionAddress);     // base of data
  image.U32(optional + 28, 0x10000000);         // image base
  image.U32(optional + 32, kSectionAlignment);
  image.U32(optional + 36, kFileAlignment);
  image.U16(optional + 40, 4);                  // operating system 4.0
  image.U16(optional + 48, 4);                  // subsystem 4.0
  // One page for the headers plus the section in whole pages: a section of 0x210 bytes gives
  // 0x2000 here, but a rawSize of 0x400.
  image.U32(optional + 56, sectionAddress + Align(virtualSize, kSectionAlignment));
  image.U32(optional + 60, headersSize);
  image.U16(optional + 68, 2);                  // Windows GUI
  image.U32(optional + 72, 0x100000);           // stack and heap: reserve and commit
  image.U32(optional + 76, 0x1000);
  image.U32(optional + 80, 0x100000);
  image.U32(optional + 84, 0x1000);
  image.U32(optional + 92, 16);                 // data directories
  image.U32(optional + 96 + 8 * kResourceDirectory, sectionAddress);
  image.U32(optional + 96 + 8 * kResourceDirectory + 4, virtualSize);
  const uint32_t header = optional + kOptionalHeaderSize;
  image.Text(header, ".rsrc");
  image.U32(header + 8, virtualSize);
  image.U32(header + 12, sectionAddress);
  image.U32(header + 16, rawSize);
  image.U32(header + 20, headersSize);
  image.U32(header + 36, 0x40000040);  // initialised data, readable

  std::vector<unsigned char>& bytes = image.Vector();
  // The headers end at 0x1A0, below the 0x200 where the section starts, and the image was made
  // with room for rawSize, so the copy neither overwrites a header nor runs past the end.
  std::copy(section.Vector().begin(), section.Vector().end(), bytes.begin() + headersSize);
  return bytes;
}

}  // namespace station
