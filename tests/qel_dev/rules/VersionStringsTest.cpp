// Version strings as qel_dev and the station tool read them: from the 040904B0 table only,
// cut at the terminator and trimmed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "VersionStrings.h"

namespace {

// Loads a fixture DLL's version resource through the Windows API and hands the raw block to
// qel::ReadVersionString, whose result and output string the tests compare. A file that can't be
// read records a failure but still returns the block, so the calling test goes on.
std::vector<char> VersionBlockOf(const std::string& fixture) {
  const std::string path = testing_support::BinDirectory() + "plugin-fixtures\\" + fixture;
  DWORD ignored = 0;
  std::vector<char> block(GetFileVersionInfoSizeA(path.c_str(), &ignored));
  if (block.empty() || !GetFileVersionInfoA(path.c_str(), 0, DWORD(block.size()), block.data())) {
    ADD_FAILURE() << "no version resource in " << path;
  }
  return block;
}

TEST(VersionStrings, AreTrimmedAndCutAtTheirTerminator) {
  const std::vector<char> block = VersionBlockOf("pre_special.dll");
  std::string value = "untouched";
  ASSERT_TRUE(qel::ReadVersionString(block.data(), "SpecialBuild", &value));
  EXPECT_EQ(value, "Customer X") << "written with two spaces either side";
  ASSERT_TRUE(qel::ReadVersionString(block.data(), "OriginalFilename", &value));
  EXPECT_EQ(value, "qel_dev.dll");
  ASSERT_TRUE(qel::ReadVersionString(block.data(), "FileVersion", &value));
  // c_str() read as a C string ends at the first NUL, so equal sizes mean the value holds none.
  EXPECT_EQ(value.size(), std::string(value.c_str()).size()) << "no terminator inside";
}

TEST(VersionStrings, AMissingKeyOrAnotherTableReadsAsAbsent) {
  std::string value = "untouched";
  // The temporary block lives until the end of the full expression, so its data stays valid during
  // the call.
  EXPECT_FALSE(qel::ReadVersionString(VersionBlockOf("plain.dll").data(), "NoSuchKey", &value));
  EXPECT_FALSE(qel::ReadVersionString(VersionBlockOf("german.dll").data(), "FileVersion", &value))
      << "only the 040904B0 table counts";
  EXPECT_EQ(value, "untouched");
}

}  // namespace
