// A plug-in's imports from qel_dev.dll against a station's qel_dev.dll: what it lacks is
// named, readable, with the version that brought it and the version the plug-in needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PeImage.h"
#include "QelDevImports.h"
#include "WholeFile.h"

using station::MissingExport;
using station::PeImage;

namespace {

// Today's qel_dev.dll's exports without those given: a station whose qel_dev.dll is older.
std::vector<std::string> ExportsWithout(const std::vector<std::string>& lacking) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(station::ReadWholeFile(testing_support::BinDirectory() + "qel_dev.dll", &bytes));
  std::vector<std::string> exports = station::ReadPeImage(bytes).exports;
  for (const std::string& name : lacking) {
    EXPECT_NE(std::find(exports.begin(), exports.end(), name), exports.end()) << name;
    exports.erase(std::remove(exports.begin(), exports.end(), name), exports.end());
  }
  return exports;
}

PeImage Importing(const std::vector<std::string>& fromQelDev) {
  PeImage plugin;
  plugin.valid = true;
  plugin.imports = {"KERNEL32.dll", "QEL_DEV.DLL"};  // the DLL's name in any case
  plugin.importedNames = {{"_ZN7TString10AppendTextEPKc"}, fromQelDev};
  return plugin;
}

const char kAppendText[] = "_ZN7TString10AppendTextEPKc";
const char kAppendBytes[] = "_ZN7TString11AppendBytesEPKcj";
const char kLength[] = "_ZNK7TString6LengthEv";

TEST(QelDevImports, NamesWhatAnOlderQelDevLacksAndTheVersionThatHasIt) {
  const std::vector<std::string> older = ExportsWithout({kAppendText, kAppendBytes});
  const std::vector<MissingExport> missing =
      station::MissingQelDevExports(Importing({kLength, kAppendText, kAppendBytes}), older);
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0].name, kAppendText);
  EXPECT_EQ(missing[0].readable, "TString::AppendText(char const*)");
  EXPECT_EQ(missing[0].since, "1.1.0.0");
  EXPECT_EQ(station::MissingExportsText(missing, "the station's qel_dev.dll 1.0.0.0 (C:\\S\\qel_dev.dll)"),
            "imports 2 functions from qel_dev.dll that the station's qel_dev.dll 1.0.0.0 (C:\\S\\qel_dev.dll) "
            "does not export, so a station with it cannot load the plug-in: TString::AppendText(char const*) "
            "[_ZN7TString10AppendTextEPKc] (since 1.1.0.0), TString::AppendBytes(char const*, unsigned int) "
            "[_ZN7TString11AppendBytesEPKcj] (since 1.1.0.0); it needs qel_dev.dll 1.1.0.0 or newer on the station");
}

TEST(QelDevImports, NothingIsMissingOnTodaysQelDevNorFromOtherDlls) {
  EXPECT_TRUE(station::MissingQelDevExports(Importing({kLength, kAppendText}), ExportsWithout({})).empty());
  // KERNEL32's AppendText-named import above is no concern of qel_dev's.
  EXPECT_TRUE(station::MissingQelDevExports(Importing({}), ExportsWithout({kAppendText})).empty());
}

TEST(QelDevImports, ANameNoVersionHasNeedsANewerOneThanThisTool) {
  const std::vector<MissingExport> missing =
      station::MissingQelDevExports(Importing({"FutureExport", kAppendText}), ExportsWithout({kAppendText}));
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0].readable, "FutureExport");
  EXPECT_EQ(missing[0].since, "");
  const std::string text = station::MissingExportsText(missing, "x");
  EXPECT_NE(text.find("FutureExport (in no qel_dev.dll up to " QEL_TREE_VERSION ")"), std::string::npos) << text;
  EXPECT_NE(text.find("; it needs a qel_dev.dll newer than " QEL_TREE_VERSION), std::string::npos) << text;
}

}  // namespace
