/*
 * Collects the export and import names of a PE file from its bytes. ReadPeImage first lets PeFile
 * judge the headers, then walks the export name table and the import descriptors, and
 * ImportedNames follows each descriptor to its functions. Addresses in the tables are relative to
 * the loaded image, so FileOffset turns each into a file offset before Has or Name checks it
 * against the file's end. The first fault ends the reading through Fail, and valid is set only
 * once both tables have been walked.
 */
#include "PeImage.h"

#include <stdint.h>

#include "PeFile.h"

namespace station {
namespace {

// A NUL-terminated name of at most 512 characters; false when it runs off the file.
bool Name(const PeFile& pe, uint64_t offset, std::string* name) {
  const std::vector<unsigned char>& file = pe.bytes();
  name->clear();
  // A name of exactly 512 characters still gets one more pass, in which its NUL is found; a 513th
  // character ends the loop and the name is refused.
  for (uint64_t i = offset; i < file.size() && name->size() <= 512; ++i) {
    if (file[i] == 0) return true;
    name->push_back(static_cast<char>(file[i]));
  }
  return false;
}

// The file offset of a relative virtual address, or false when no section holds it.
bool FileOffset(const PeFile& pe, uint32_t rva, uint64_t* offset) {
  PeSpan span = {0, 0};
  if (!pe.FileSpan(rva, PeFile::Lookup::FirstMapped, &span)) return false;
  *offset = span.offset;
  return true;
}

// Works on a copy of what was read so far, so a failed image can still hold isDll, is64Bit and the
// names found before the fault. The lists are complete only when valid is true.
PeImage Fail(PeImage image, const std::string& problem) {
  image.valid = false;
  image.problem = problem;
  return image;
}

const uint32_t kMaxEntries = 65536;  // more names than any real module has

// IMAGE_IMPORT_DESCRIPTOR's lookup table (0) and address table (16), both lists of
// IMAGE_THUNK_DATA: a word per function, 0 at the end, the top bit set for an ordinal,
// else the address of a 2-byte hint and the name.
const uint64_t kImportLookupTable = 0;
const uint64_t kImportAddressTable = 16;
const uint64_t kImportNameAfterHint = 2;

// The names imported through the descriptor at `at`; false when they run off the file.
bool ImportedNames(const PeFile& module, uint64_t at, std::vector<std::string>* names) {
  const uint64_t word = module.Is64Bit() ? 8 : 4;
  uint32_t table = module.U32(at + kImportLookupTable);
  // Some linkers leave the lookup table out. The address table then serves, as in an unbound file
  // it holds the same words until the loader overwrites them. With neither table there are no
  // names to read, which is not an error.
  if (table == 0) table = module.U32(at + kImportAddressTable);
  uint64_t offset = 0;
  if (table == 0) return true;
  if (!FileOffset(module, table, &offset)) return false;
  for (uint32_t i = 0;; ++i) {
    const uint64_t entry = offset + word * i;
    // The count limit ends a list that has no zero word; the size check keeps each read within the
    // file.
    if (i >= kMaxEntries || !module.Has(entry, word)) return false;
    const uint32_t low = module.U32(entry);
    const uint32_t high = word == 8 ? module.U32(entry + 4) : 0;
    if (low == 0 && high == 0) return true;
    // In a 64-bit module the ordinal mark is the top bit of the high half: 0x8000000000000005 has
    // low 5 and high 0x80000000, so it is skipped. Without this test, 5 would be taken for the
    // address of a name.
    if ((word == 8 ? high : low) & 0x80000000u) continue;  // by ordinal
    uint64_t nameAt = 0;
    std::string name;
    if (!FileOffset(module, low, &nameAt) || !Name(module, nameAt + kImportNameAfterHint, &name)) return false;
    names->push_back(name);
  }
}

}  // namespace

PeImage ReadPeImage(const std::vector<unsigned char>& file) {
  PeImage image;
  const PeFile module(file);
  const PeFile::Fault fault = module.fault();
  if (fault == PeFile::Fault::NoDosHeader) return Fail(image, "not a Windows module (no MZ header)");
  if (fault == PeFile::Fault::NoPeHeader) return Fail(image, "not a Windows module (no PE header)");
  // This flag comes from the file header, ahead of the optional header, so it is filled in even
  // when the optional header is unknown. The bitness has to wait until that check has passed.
  image.isDll = (module.Characteristics() & pe::kCharacteristicDll) != 0;
  if (fault == PeFile::Fault::UnknownOptionalHeader) return Fail(image, "a PE file with an unknown optional header");
  image.is64Bit = module.Is64Bit();
  if (fault == PeFile::Fault::OptionalHeaderCutShort || !module.HasDirectoryCount()) {
    return Fail(image, "a PE file cut short in its optional header");
  }
  if (fault == PeFile::Fault::SectionTableCutShort) return Fail(image, "a PE file cut short in its section table");

  uint64_t offset = 0;
  uint32_t rva = module.DirectoryAddress(pe::kExportDirectory);
  // An address of 0 means the module has no such table, which is valid: the list simply stays
  // empty.
  if (rva != 0) {
    if (!FileOffset(module, rva, &offset) || !module.Has(offset, pe::kExportDirectorySize)) {
      return Fail(image, "its export table lies outside the file");
    }
    const uint32_t names = module.U32(offset + pe::kExportNumberOfNames);
    uint64_t nameTable = 0;
    // The order matters: the count is limited first, and a module without names skips the table,
    // whose address may then be 0. The 4ull makes the product 64 bits wide, so it cannot wrap.
    if (names > kMaxEntries || (names > 0 && (!FileOffset(module, module.U32(offset + pe::kExportAddressOfNames), &nameTable) ||
                                              !module.Has(nameTable, 4ull * names)))) {
      return Fail(image, "its export name table lies outside the file");
    }
    for (uint32_t i = 0; i < names; ++i) {
      uint64_t nameAt = 0;
      std::string name;
      if (!FileOffset(module, module.U32(nameTable + 4ull * i), &nameAt) || !Name(module, nameAt, &name)) {
        return Fail(image, "an export name lies outside the file");
      }
      image.exports.push_back(name);
    }
  }

  rva = module.DirectoryAddress(pe::kImportDirectory);
  if (rva != 0) {
    if (!FileOffset(module, rva, &offset)) return Fail(image, "its import table lies outside the file");
    for (uint32_t i = 0;; ++i) {
      uint64_t at = offset + pe::kImportDescriptorSize * i;
      if (i >= kMaxEntries || !module.Has(at, pe::kImportDescriptorSize)) {
        return Fail(image, "its import table runs off the file");
      }
      // The table has no count; a descriptor with all its words zero marks the end.
      bool last = true;
      for (uint64_t word = 0; word < pe::kImportDescriptorSize; word += 4) last = last && module.U32(at + word) == 0;
      if (last) break;
      uint64_t nameAt = 0;
      std::string name;
      if (!FileOffset(module, module.U32(at + pe::kImportName), &nameAt) || !Name(module, nameAt, &name)) {
        return Fail(image, "an imported DLL's name lies outside the file");
      }
      image.imports.push_back(name);
      // Added together with the DLL's name so that both lists keep the same index. The inner list
      // stays empty for a DLL imported by ordinal only.
      image.importedNames.emplace_back();
      if (!ImportedNames(module, at, &image.importedNames.back())) {
        return Fail(image, "the functions it imports from " + name + " lie outside the file");
      }
    }
  }
  image.valid = true;
  return image;
}

}  // namespace station
