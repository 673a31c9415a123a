// Reading the export and import names of the build's own modules from their files (the
// hand-made layout of PeLayoutTest bends each field).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PeImage.h"
#include "WholeFile.h"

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

}  // namespace
