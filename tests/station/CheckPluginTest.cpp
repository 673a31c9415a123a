// qelstation check-plugin, in fresh processes: its findings and verdict for files that
// are no plug-in.
#include <gtest/gtest.h>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::ToolStation;

namespace {

TEST(CheckPlugin, AFileThatIsNoModuleFails) {
  ToolStation station("check-text", "");
  station.Write("notes.dll", "This is a text file, not a library.\n");
  ChildResult result = station.Run({"check-plugin", "notes.dll"});
  EXPECT_EQ(result.exitCode, 1u) << result.output;
  EXPECT_NE(result.output.find("  FAIL  not a Windows module (no MZ header)"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("verdict: FAIL, 1 problem"), std::string::npos) << result.output;
}

TEST(CheckPlugin, AModuleOfNeitherInterfaceFailsAndIsNotStarted) {
  ToolStation station("check-neither", "");
  ChildResult result = station.Run({"check-plugin", "qel_dev.dll"});
  EXPECT_EQ(result.exitCode, 1u) << result.output;
  EXPECT_NE(result.output.find("  FAIL  implements neither interface"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("  note  cycle: skipped"), std::string::npos) << result.output;
}

TEST(CheckPlugin, AnExecutableIsNoDll) {
  ToolStation station("check-exe", "");
  ChildResult result = station.Run({"check-plugin", "qelstation.exe"});
  EXPECT_EQ(result.exitCode, 1u) << result.output;
  EXPECT_NE(result.output.find("  FAIL  not a DLL (an executable?)"), std::string::npos) << result.output;
}

TEST(CheckPlugin, AMissingFileIsAnError) {
  ToolStation station("check-missing", "");
  ChildResult result = station.Run({"check-plugin", "absent.dll"});
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  EXPECT_NE(result.output.find("qelstation: cannot read 'absent.dll'"), std::string::npos) << result.output;
}

}  // namespace
