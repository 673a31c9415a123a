#include "StringTableModule.h"

#include <algorithm>

#include "PeLayout.h"

namespace pe {
namespace {

const uint32_t kFileAlignment = 0x200;
const uint32_t kSectionAlignment = 0x1000;
const uint32_t kPeHeaderAt = 0x80;
const uint32_t kDirectorySize = kResourceDirectorySize;
const uint32_t kEntrySize = kResourceEntrySize;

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

uint32_t Align(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// A directory header with count numbered entries.
void Directory(Bytes* section, uint32_t at, uint32_t count) { section->U16(at + kResourceIdEntries, count); }

// The resource section, addresses counted from sectionAddress in the loaded image.
Bytes ResourceSection(const std::map<unsigned, std::u16string>& strings, uint32_t sectionAddress) {
  // Block n + 1 holds the strings 16 n to 16 n + 15, each as a count and its units.
  std::map<uint32_t, std::vector<std::u16string>> blocks;
  for (const auto& string : strings) {
    if (string.second.empty()) continue;
    std::vector<std::u16string>& block = blocks[string.first / kStringsPerBlock + 1];
    block.resize(kStringsPerBlock);
    block[string.first % kStringsPerBlock] = string.second;
  }
  const uint32_t count = static_cast<uint32_t>(blocks.size());
  const uint32_t typeDirectory = kDirectorySize + kEntrySize;
  const uint32_t languageDirectories = typeDirectory + kDirectorySize + count * kEntrySize;
  const uint32_t dataEntries = languageDirectories + count * (kDirectorySize + kEntrySize);
  uint32_t data = dataEntries + count * kResourceDataEntrySize;

  Bytes section;
  Directory(&section, 0, 1);
  section.U32(kDirectorySize, kStringResourceType);
  section.U32(kDirectorySize + kResourceEntryOffset, kResourceSubdirectory | typeDirectory);
  Directory(&section, typeDirectory, count);
  uint32_t k = 0;
  for (const auto& block : blocks) {
    const uint32_t language = languageDirectories + k * (kDirectorySize + kEntrySize);
    const uint32_t entry = dataEntries + k * kResourceDataEntrySize;
    section.U32(typeDirectory + kDirectorySize + k * kEntrySize, block.first);  // IDs ascending
    section.U32(typeDirectory + kDirectorySize + k * kEntrySize + kResourceEntryOffset,
                kResourceSubdirectory | language);
    Directory(&section, language, 1);
    section.U32(language + kDirectorySize, 0);  // language neutral
    section.U32(language + kDirectorySize + kResourceEntryOffset, entry);
    uint32_t at = data;
    for (const std::u16string& text : block.second) {
      section.U16(at, static_cast<uint32_t>(text.size()));
      at += 2;
      for (char16_t unit : text) {
        section.U16(at, unit);
        at += 2;
      }
    }
    section.U32(entry + kResourceDataAddress, sectionAddress + data);
    section.U32(entry + kResourceDataSize, at - data);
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
  image.U32(kDosPeHeaderOffset, kPeHeaderAt);
  image.U32(kPeHeaderAt, kPeSignature);
  const uint32_t file = kPeHeaderAt + 4;
  image.U16(file + kFileMachine, kMachineI386);
  image.U16(file + kFileNumberOfSections, 1);
  image.U16(file + kFileSizeOfOptionalHeader, kOptionalHeaderSize32);
  image.U16(file + kFileCharacteristics, kCharacteristicExecutable | kCharacteristic32BitMachine | kCharacteristicDll);
  const uint32_t optional = file + kFileHeaderSize;
  image.U16(optional + kOptionalMagic, kOptionalMagic32);
  image.U32(optional + kOptionalSizeOfInitializedData, rawSize);
  image.U32(optional + kOptionalBaseOfData, sectionAddress);
  image.U32(optional + kOptionalImageBase, 0x10000000);
  image.U32(optional + kOptionalSectionAlignment, kSectionAlignment);
  image.U32(optional + kOptionalFileAlignment, kFileAlignment);
  image.U16(optional + kOptionalMajorOperatingSystemVersion, 4);  // 4.0
  image.U16(optional + kOptionalMajorSubsystemVersion, 4);        // 4.0
  image.U32(optional + kOptionalSizeOfImage, sectionAddress + Align(virtualSize, kSectionAlignment));
  image.U32(optional + kOptionalSizeOfHeaders, headersSize);
  image.U16(optional + kOptionalSubsystem, kSubsystemWindowsGui);
  image.U32(optional + kOptionalSizeOfStackReserve, 0x100000);
  image.U32(optional + kOptionalSizeOfStackCommit, 0x1000);
  image.U32(optional + kOptionalSizeOfHeapReserve, 0x100000);
  image.U32(optional + kOptionalSizeOfHeapCommit, 0x1000);
  image.U32(optional + kOptionalNumberOfRvaAndSizes32, kDataDirectoryCount);
  const uint32_t resources = optional + kOptionalNumberOfRvaAndSizes32 + 4 + kDataDirectoryEntrySize * kResourceDirectory;
  image.U32(resources, sectionAddress);
  image.U32(resources + 4, virtualSize);
  const uint32_t header = optional + kOptionalHeaderSize32;
  image.Text(header + kSectionName, ".rsrc");
  image.U32(header + kSectionVirtualSize, virtualSize);
  image.U32(header + kSectionVirtualAddress, sectionAddress);
  image.U32(header + kSectionSizeOfRawData, rawSize);
  image.U32(header + kSectionPointerToRawData, headersSize);
  image.U32(header + kSectionCharacteristics, kSectionInitializedData | kSectionReadable);

  std::vector<unsigned char>& bytes = image.Vector();
  std::copy(section.Vector().begin(), section.Vector().end(), bytes.begin() + headersSize);
  return bytes;
}

}  // namespace pe
