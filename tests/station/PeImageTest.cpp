// Reading a module's export and import names from its file, for real modules and for
// files cut short or bent out of shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PeImage.h"

using station::PeImage;
using station::ReadPeImage;
using station::ReadWholeFile;
using testing_support::BinDirectory;

namespace {

std::vector<unsigned char> ModuleBytes(const std::string& name) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(ReadWholeFile(BinDirectory() + name, &bytes)) << name;
  return bytes;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& each : names) {
    if (each == name) return true;
  }
  return false;
}

TEST(PeImage, ReadsTheExportsAndImportsOfARealPlugin) {
  PeImage image = ReadPeImage(ModuleBytes("mockctl.dll"));
  ASSERT_TRUE(image.valid) << image.problem;
  EXPECT_TRUE(image.isDll);
  EXPECT_FALSE(image.is64Bit);
  for (const char* name : {"VerifyControllerConnected", "ID_Device", "ControllerObjectPointer", "ControllerExit",
                           "ControllerVersionInfo"}) {
    EXPECT_TRUE(Has(image.exports, name)) << name;
  }
  EXPECT_TRUE(Has(image.imports, "qel_dev.dll"));
}

TEST(PeImage, AnExecutableIsNoDllAndMayExportNothing) {
  PeImage image = ReadPeImage(ModuleBytes("qelstation.exe"));
  ASSERT_TRUE(image.valid) << image.problem;
  EXPECT_FALSE(image.isDll);
  EXPECT_TRUE(Has(image.exports, "LVRTTable")) << "the substitute host's table";
}

// A module cut anywhere before its tables is refused with a reason, never read past its end.
TEST(PeImage, AFileCutShortIsRefused) {
  const std::vector<unsigned char> whole = ModuleBytes("mockctl.dll");
  for (size_t size = 0; size < 4096 && size < whole.size(); ++size) {
    PeImage image = ReadPeImage(std::vector<unsigned char>(whole.begin(), whole.begin() + size));
    EXPECT_FALSE(image.valid) << size;
    EXPECT_FALSE(image.problem.empty()) << size;
  }
  std::vector<unsigned char> text(100, 'x');
  EXPECT_EQ(ReadPeImage(text).problem, "not a Windows module (no MZ header)");
}

TEST(PeImage, OffsetsThatPointOutsideTheFileAreRefused) {
  std::vector<unsigned char> bent = ModuleBytes("mockctl.dll");
  // The PE header's offset far past the end.
  std::vector<unsigned char> header = bent;
  const unsigned char farAway[4] = {0xF0, 0xFF, 0xFF, 0x7F};
  std::memcpy(&header[0x3C], farAway, 4);
  EXPECT_EQ(ReadPeImage(header).problem, "not a Windows module (no PE header)");
  // Every section's raw data moved past the end: no table can be found in the file.
  uint32_t pe = bent[0x3C] | bent[0x3D] << 8;
  uint32_t sections = bent[pe + 6] | bent[pe + 7] << 8;
  uint32_t table = pe + 24 + (bent[pe + 20] | bent[pe + 21] << 8);
  for (uint32_t i = 0; i < sections; ++i) std::memcpy(&bent[table + 40 * i + 20], farAway, 4);
  PeImage image = ReadPeImage(bent);
  EXPECT_FALSE(image.valid);
  EXPECT_EQ(image.problem, "its export table lies outside the file");
}

}  // namespace
