// The module reader on a small module laid out by hand, so each field it relies on can be
// bent on purpose; in both builds, so the sanitizer watches every read.
#include <gtest/gtest.h>

#include <stdint.h>

#include <cstring>
#include <string>
#include <vector>

#include "PeImage.h"

using station::PeImage;
using station::ReadPeImage;

namespace {

// A 32-bit DLL of one section (file offset 0x200, address 0x1000) holding an export
// table of two names and an import table of two DLLs, with a function imported by name
// from each (and one by ordinal from the second).
class HandMadeModule {
 public:
  HandMadeModule() : bytes(0x400, 0) {
    Text(0, "MZ");
    U32(0x3C, kPe);
    Text(kPe, std::string("PE\0\0", 4));
    U16(kPe + 4, 0x14C);            // i386
    U16(kPe + 6, 1);                // one section
    U16(kPe + 20, kOptionalSize);
    U16(kPe + 22, 0x2102);          // executable, 32-bit, DLL
    U16(kOptional, 0x10B);          // PE32
    U32(kOptional + 92, 16);        // data directories
    Directory(0, 0x1000, 0x40);     // exports
    Directory(1, 0x1100, 0x3C);     // imports
    const uint32_t section = kOptional + kOptionalSize;
    Text(section, ".data");
    U32(section + 8, 0x200);        // virtual size
    U32(section + 12, 0x1000);      // address
    U32(section + 16, 0x200);       // raw size
    U32(section + 20, 0x200);       // raw offset
    U32(At(0x1000) + 24, 2);        // two names
    U32(At(0x1000) + 32, 0x1040);   // their table
    U32(At(0x1040), 0x1060);
    U32(At(0x1044), 0x1070);
    Text(At(0x1060), "First");
    Text(At(0x1070), "Second");
    ImportOf(0, 0x1180, "KERNEL32.dll", 0x11C0);
    ImportOf(1, 0x1190, "qel_dev.dll", 0x11C8);
    U32(At(0x11C0), 0x11E0);       // Sleep, then the end
    U32(At(0x11C8), 0x80000007);   // ordinal 7
    U32(At(0x11CC), 0x11F0);       // DebugTools, then the end
    Text(At(0x11E2), "Sleep");     // each after its 2-byte hint
    Text(At(0x11F2), "DebugTools");
  }

  static uint32_t At(uint32_t rva) { return rva - 0x1000 + 0x200; }
  void U16(uint32_t at, uint32_t value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = (value >> 8) & 0xFF;
  }
  void U32(uint32_t at, uint32_t value) {
    U16(at, value & 0xFFFF);
    U16(at + 2, value >> 16);
  }
  void Text(uint32_t at, const std::string& text) { std::memcpy(&bytes[at], text.data(), text.size()); }
  void Directory(uint32_t index, uint32_t rva, uint32_t size) {
    U32(kOptional + 96 + 8 * index, rva);
    U32(kOptional + 100 + 8 * index, size);
  }
  void ImportOf(uint32_t index, uint32_t nameRva, const std::string& name, uint32_t lookupRva) {
    const uint32_t descriptor = At(0x1100) + 20 * index;
    U32(descriptor, lookupRva);    // the functions by name or ordinal
    U32(descriptor + 12, nameRva);
    U32(descriptor + 16, 0x11D8);  // the address table, filled by the loader
    Text(At(nameRva), name);
  }

  static const uint32_t kPe = 0x40;
  static const uint32_t kOptional = kPe + 24;
  static const uint32_t kOptionalSize = 224;
  std::vector<unsigned char> bytes;
};

TEST(PeLayout, ReadsNamesInTheFilesOrder) {
  PeImage image = ReadPeImage(HandMadeModule().bytes);
  ASSERT_TRUE(image.valid) << image.problem;
  EXPECT_TRUE(image.isDll);
  EXPECT_FALSE(image.is64Bit);
  EXPECT_EQ(image.exports, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(image.imports, (std::vector<std::string>{"KERNEL32.dll", "qel_dev.dll"}));
  EXPECT_EQ(image.importedNames, (std::vector<std::vector<std::string>>{{"Sleep"}, {"DebugTools"}}));
}

TEST(PeLayout, ModulesWithoutTablesHaveNoNames) {
  HandMadeModule module;
  module.Directory(0, 0, 0);
  module.Directory(1, 0, 0);
  module.U16(HandMadeModule::kPe + 22, 0x0102);  // an executable
  PeImage image = ReadPeImage(module.bytes);
  ASSERT_TRUE(image.valid) << image.problem;
  EXPECT_FALSE(image.isDll);
  EXPECT_TRUE(image.exports.empty());
  EXPECT_TRUE(image.imports.empty());
}

TEST(PeLayout, A64BitHeaderIsRecognised) {
  HandMadeModule module;
  module.U16(HandMadeModule::kOptional, 0x20B);
  module.U32(HandMadeModule::kOptional + 108, 0);  // no directories where PE32+ keeps them
  PeImage image = ReadPeImage(module.bytes);
  ASSERT_TRUE(image.valid) << image.problem;
  EXPECT_TRUE(image.is64Bit);
}

TEST(PeLayout, EveryCutIsRefusedWithAReason) {
  const std::vector<unsigned char> whole = HandMadeModule().bytes;
  // The last imported name ends at 0x3FC; any shorter file loses part of a table.
  for (size_t size = 0; size < 0x3FD; ++size) {
    PeImage image = ReadPeImage(std::vector<unsigned char>(whole.begin(), whole.begin() + size));
    EXPECT_FALSE(image.valid) << size;
    EXPECT_FALSE(image.problem.empty()) << size;
  }
  EXPECT_TRUE(ReadPeImage(std::vector<unsigned char>(whole.begin(), whole.begin() + 0x3FD)).valid);
}

TEST(PeLayout, BentFieldsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    void (*bend)(HandMadeModule&);
    const char* problem;
  } cases[] = {
      {"no MZ", [](HandMadeModule& m) { m.Text(0, "ZM"); }, "not a Windows module (no MZ header)"},
      {"no PE", [](HandMadeModule& m) { m.Text(HandMadeModule::kPe, "PX"); }, "not a Windows module (no PE header)"},
      {"unknown magic", [](HandMadeModule& m) { m.U16(HandMadeModule::kOptional, 0x107); },
       "a PE file with an unknown optional header"},
      {"huge optional header", [](HandMadeModule& m) { m.U16(HandMadeModule::kPe + 20, 0xFFFF); },
       "a PE file cut short in its optional header"},
      {"many sections", [](HandMadeModule& m) { m.U16(HandMadeModule::kPe + 6, 0xFFFF); },
       "a PE file cut short in its section table"},
      {"exports elsewhere", [](HandMadeModule& m) { m.Directory(0, 0x9000, 0x40); },
       "its export table lies outside the file"},
      {"too many names", [](HandMadeModule& m) { m.U32(HandMadeModule::At(0x1000) + 24, 0x7FFFFFFF); },
       "its export name table lies outside the file"},
      {"a name elsewhere", [](HandMadeModule& m) { m.U32(HandMadeModule::At(0x1044), 0x9000); },
       "an export name lies outside the file"},
      {"a name without its end", [](HandMadeModule& m) {
         m.U32(HandMadeModule::At(0x1044), 0x11FC);
         m.Text(HandMadeModule::At(0x11FC), "Endl");
       },
       "an export name lies outside the file"},
      {"imports that run into the file's end", [](HandMadeModule& m) { m.Directory(1, 0x11F8, 0x3C); },
       "its import table runs off the file"},
      {"an imported name elsewhere", [](HandMadeModule& m) { m.U32(HandMadeModule::At(0x1100) + 12, 0x9000); },
       "an imported DLL's name lies outside the file"},
      {"imported functions elsewhere", [](HandMadeModule& m) { m.U32(HandMadeModule::At(0x1100) + 20, 0x9000); },
       "the functions it imports from qel_dev.dll lie outside the file"},
      {"an imported function's name elsewhere", [](HandMadeModule& m) { m.U32(HandMadeModule::At(0x11C0), 0x9000); },
       "the functions it imports from KERNEL32.dll lie outside the file"},
  };
  for (const Case& c : cases) {
    HandMadeModule module;
    c.bend(module);
    PeImage image = ReadPeImage(module.bytes);
    EXPECT_FALSE(image.valid) << c.what;
    EXPECT_EQ(image.problem, c.problem) << c.what;
  }
}

}  // namespace
