// ResourceStringTable.cpp - image headers, resource directory and string blocks, checked.
#include "pe/ResourceStringTable.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "WindowsHandles.h"

namespace {

// Larger than any configuration file: past it the file is not read into memory at all.
constexpr DWORD LargestFile = 64 * 1024 * 1024;


bool ReadWholeFile(const TString& path, std::vector<unsigned char>* bytes) {
  const qel::UniqueFile file(CreateFileA(path.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file.get(), &high);
  if (size == INVALID_FILE_SIZE || high != 0 || size > LargestFile) return false;
  bytes->resize(size);
  DWORD got = 0;
  return size == 0 || (ReadFile(file.get(), bytes->data(), size, &got, nullptr) && got == size);
}

// The languages in the order in which the platform's default choice looks for them; when
// none is there, the first language the file holds is taken.
std::vector<uint32_t> PreferredLanguages() {
  LANGID user = GetUserDefaultUILanguage();
  LANGID system = GetSystemDefaultUILanguage();
  return {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
          user,
          MAKELANGID(PRIMARYLANGID(user), SUBLANG_NEUTRAL),
          system,
          MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)};
}

}  // namespace

bool ResourceStringTable::Read(const TString& path) {
  image_ = PeFile();
  resources_ = {0, 0};
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, &bytes)) return false;
  image_ = PeFile(std::move(bytes));
  // Only 32-bit x86 images: the platform's loader refuses the others here.
  if (image_.fault() != PeFile::Fault::None || image_.Machine() != pe::kMachineI386 || image_.Is64Bit()) {
    return false;
  }
  // A module without a resource directory is still a module, it only holds no strings.
  uint32_t resourceAddress = image_.DirectoryAddress(pe::kResourceDirectory);
  if (resourceAddress != 0) FileSpan(resourceAddress, &resources_);
  return true;
}

bool ResourceStringTable::FileSpan(uint32_t address, PeSpan* span) const {
  return image_.FileSpan(address, PeFile::Lookup::FirstWithBytes, span);
}

// Directory offsets count from the root directory and stay inside the resource section.
bool ResourceStringTable::ResourceU16(size_t offset, uint16_t* value) const {
  if (offset > resources_.length || resources_.length - offset < 2) return false;
  *value = image_.U16(resources_.offset + offset);
  return true;
}

bool ResourceStringTable::ResourceU32(size_t offset, uint32_t* value) const {
  if (offset > resources_.length || resources_.length - offset < 4) return false;
  *value = image_.U32(resources_.offset + offset);
  return true;
}

bool ResourceStringTable::EntryCounts(size_t directory, uint16_t* named, uint16_t* numbered) const {
  return ResourceU16(directory + pe::kResourceNamedEntries, named) &&
         ResourceU16(directory + pe::kResourceIdEntries, numbered);
}

bool ResourceStringTable::FindEntry(size_t directory, uint32_t id, uint32_t* target) const {
  uint16_t named = 0, numbered = 0;
  if (!EntryCounts(directory, &named, &numbered)) return false;
  for (size_t i = named; i < size_t(named) + numbered; ++i) {
    size_t entry = directory + pe::kResourceDirectorySize + i * pe::kResourceEntrySize;
    uint32_t name = 0;
    if (!ResourceU32(entry, &name)) return false;
    if (name == id) return ResourceU32(entry + pe::kResourceEntryOffset, target);
  }
  return false;
}

bool ResourceStringTable::FindLanguageEntry(size_t directory, uint32_t* target) const {
  for (uint32_t language : PreferredLanguages()) {
    if (FindEntry(directory, language, target)) return true;
  }
  // None of them: the first entry, named or numbered.
  uint16_t named = 0, numbered = 0;
  if (!EntryCounts(directory, &named, &numbered)) return false;
  return named + numbered != 0 &&
         ResourceU32(directory + pe::kResourceDirectorySize + pe::kResourceEntryOffset, target);
}

bool ResourceStringTable::StringBlock(unsigned int id, PeSpan* block) const {
  uint32_t types = 0, names = 0, data = 0;
  if (!FindEntry(0, pe::kStringResourceType, &types) || !(types & pe::kResourceSubdirectory)) return false;
  if (!FindEntry(types & ~pe::kResourceSubdirectory, id / pe::kStringsPerBlock + 1, &names) || !(names & pe::kResourceSubdirectory)) {
    return false;
  }
  if (!FindLanguageEntry(names & ~pe::kResourceSubdirectory, &data) || (data & pe::kResourceSubdirectory)) {
    return false;
  }
  // The data entry gives the block by its address in the loaded image.
  uint32_t address = 0, size = 0;
  if (!ResourceU32(data + pe::kResourceDataAddress, &address) || !ResourceU32(data + pe::kResourceDataSize, &size)) {
    return false;
  }
  PeSpan found = {0, 0};
  if (!FileSpan(address, &found) || size > found.length) return false;
  *block = {found.offset, size};
  return true;
}

bool ResourceStringTable::String(unsigned int id, unsigned int bufferSize, TString* text) const {
  PeSpan block = {0, 0};
  if (bufferSize == 0 || !StringBlock(id, &block)) return false;
  // Each string: a count of UTF-16 units, then the units; skip to the one asked for.
  size_t at = 0;
  uint16_t units = 0;
  for (unsigned int index = 0;; ++index) {
    if (block.length - at < 2) return false;
    units = image_.U16(block.offset + at);
    if (block.length - at - 2 < size_t(units) * 2) return false;
    if (index == id % pe::kStringsPerBlock) break;
    at += 2 + size_t(units) * 2;
  }
  if (units == 0) return false;

  std::wstring wide(units, L'\0');
  for (size_t i = 0; i < units; ++i) {
    wide[i] = static_cast<wchar_t>(image_.U16(block.offset + at + 2 + i * 2));
  }
  int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), units, &narrow[0], length, nullptr, nullptr);
  if (narrow.size() > bufferSize - 1) narrow.resize(bufferSize - 1);
  *text = narrow.c_str();  // as from a C buffer: a NUL inside ends the text
  return true;
}
