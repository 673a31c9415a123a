// The module as LabVIEW first sees it: one export, the header's bytes, the routine
// table and the routines that do nothing but answer.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "VecxmlModule.h"

namespace {

using namespace vecxml_testing;

// Every export of a loaded module, by name, read from its export directory; unnamed
// (ordinal-only) exports appear as "#ordinal".
std::vector<std::string> Exports(HMODULE module) {
  // A module handle is the address at which the module is mapped. The offsets in its headers count
  // from there, so each one is added to base.
  const unsigned char* base = reinterpret_cast<const unsigned char*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (entry.Size == 0) return {};
  auto directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  auto names = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
  std::vector<std::string> exports;
  // AddressOfNames leads to an array of offsets, one per name, and not to the strings themselves.
  for (DWORD i = 0; i < directory->NumberOfNames; ++i)
    exports.push_back(reinterpret_cast<const char*>(base + names[i]));
  // Adds one entry per function beyond the number of names. With one name, three functions and
  // base 1 it adds "#2" and "#3", so an unnamed export makes the list longer than expected.
  for (DWORD i = directory->NumberOfNames; i < directory->NumberOfFunctions; ++i)
    exports.push_back("#" + std::to_string(directory->Base + i));
  return exports;
}

class CinModuleTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can use the module
  // without checking the handle again.
  void SetUp() override { ASSERT_NE(module_.Handle(), nullptr) << "vecxml.dll not loaded"; }
  VecxmlModule module_;
};

TEST_F(CinModuleTest, ExportsOnlyGetLVSBHeader) {
  EXPECT_EQ(Exports(module_.Handle()), std::vector<std::string>{"GetLVSBHeader"});
}

TEST_F(CinModuleTest, HeaderHoldsTheTagTheVersionAndTheTableAndZerosElsewhere) {
  const unsigned char* header = module_.Header();
  ASSERT_NE(header, nullptr);
  const unsigned char* table;
  // Copied out with memcpy, as the header is plain bytes and promises no alignment or pointer
  // type.
  std::memcpy(&table, header + kTableOffset, sizeof table);
  ASSERT_NE(table, nullptr);

  std::vector<unsigned char> expected(kHeaderSize, 0);
  std::memcpy(&expected[8], "CIN ", 4);
  const int32_t version = 4;
  std::memcpy(&expected[12], &version, sizeof version);
  // The table's address differs from load to load, so the one just read goes into the expected
  // bytes. The comparison then pins down the remaining bytes, and a stray non-zero one anywhere in
  // the header fails it.
  std::memcpy(&expected[kTableOffset], &table, sizeof table);
  EXPECT_EQ(std::vector<unsigned char>(header, header + kHeaderSize), expected);

  EXPECT_EQ(module_.Header(), header) << "every request gives the same header";
  for (int index = qel::kCinInit; index <= qel::kCinProperties; ++index) {
    const void* routine;
    std::memcpy(&routine, table + index * sizeof(void*), sizeof routine);
    EXPECT_NE(routine, nullptr) << "routine " << index;
  }
}

TEST_F(CinModuleTest, RoutinesWithoutWorkReturnZero) {
  for (RoutineIndex index : {qel::kCinInit, qel::kCinDispose, qel::kCinAbort, qel::kCinUnload})
    EXPECT_EQ(module_.Get<NoArgumentRoutine>(index)(), 0) << "routine " << index;
  // 77 is an arbitrary mark: a routine that writes to its argument would change it.
  int32_t data = 77;
  for (RoutineIndex index : {qel::kCinLoad, qel::kCinSave}) {
    EXPECT_EQ(module_.Get<OneArgumentRoutine>(index)(&data), 0) << "routine " << index;
    EXPECT_EQ(data, 77) << "routine " << index << " touched its argument";
  }
}

TEST_F(CinModuleTest, PropertiesDeclareReentrancyAndNothingElse) {
  PropertiesRoutine properties = module_.Get<PropertiesRoutine>(qel::kCinProperties);
  int32_t reentrant = 0;
  EXPECT_EQ(properties(0, &reentrant), 0);
  EXPECT_EQ(reentrant, 1);
  // Any property but 0 must be refused with 53 and leave the output alone, the neighbours 1 and -1
  // included.
  for (int32_t property : {1, 2, 100, -1}) {
    int32_t untouched = 77;
    EXPECT_EQ(properties(property, &untouched), 53) << "property " << property;
    EXPECT_EQ(untouched, 77) << "property " << property;
  }
}

}  // namespace
