// Version resources read back: fixed versions and flags of every fixture kind, files
// without them, and the station's version report with and without plug-ins.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>

#include "PluginStation.h"
#include "qel_dev.h"

namespace {

using plugin_tests::FixtureDirectory;
using plugin_tests::PluginStation;
using plugin_tests::StepResult;

struct VersionCase {
  const char* file;  // in the fixture folder
  bool valid;
  unsigned short fileVersion[4];
  unsigned short productVersion[4];
  unsigned long flags;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.file; }

class ReadFileVersionInformationTest : public testing::TestWithParam<VersionCase> {};

TEST_P(ReadFileVersionInformationTest, WritesEveryOutputAndTellsWhetherTheResourceWasRead) {
  const VersionCase& c = GetParam();
  // Outputs that start with the wrong sizes and values, to show they are all written.
  TUInt16Array file(2, 9, 9), product(6, 9, 9, 9, 9, 9, 9);
  unsigned long flags = 77;
  std::string path = FixtureDirectory() + c.file;
  EXPECT_EQ(c.valid, ReadFileVersionInformation(path.c_str(), &file, &product, &flags));
  EXPECT_EQ(TUInt16Array(c.fileVersion, 4), file);
  EXPECT_EQ(TUInt16Array(c.productVersion, 4), product);
  EXPECT_EQ(c.flags, flags);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadFileVersionInformationTest,
    testing::Values(
        VersionCase{"plain.dll", true, {1, 0, 0, 0}, {1, 0, 0, 0}, 0},
        VersionCase{"v1001.dll", true, {1, 0, 0, 1}, {1, 0, 0, 1}, 0},
        VersionCase{"pre_special.dll", true, {2, 0, 0, 0}, {2, 1, 0, 0}, 2 | 32},
        VersionCase{"private_special.dll", true, {1, 0, 0, 0}, {1, 0, 0, 0}, 8 | 32},
        // Numbers and flags do not depend on the string table's language.
        VersionCase{"german.dll", true, {1, 0, 0, 0}, {1, 0, 0, 0}, 0},
        VersionCase{"unversioned.dll", false, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        VersionCase{"not_module.dat", false, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        VersionCase{"missing.dll", false, {0, 0, 0, 0}, {0, 0, 0, 0}, 0}),
    [](const testing::TestParamInfo<VersionCase>& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

// A version resource whose lengths lie: the platform's queries trusted them and wrote
// far past the block. Such a file reads as one without version information, in a probe
// of its own, so that a write past the block would show there and not here.
struct DamagedResourceCase {
  const char* label;
  const char* key;  // the node whose length is changed
  unsigned short length;
};
void PrintTo(const DamagedResourceCase& c, std::ostream* out) { *out << c.label; }

class DamagedVersionResourceTest : public testing::TestWithParam<DamagedResourceCase> {};

TEST_P(DamagedVersionResourceTest, ReadsAsNoVersionInformation) {
  const DamagedResourceCase& c = GetParam();
  PluginStation station(std::string("damaged-") + c.label);
  station.Local("plain", "lib.dll");
  station.Released("plain", "lib.dll");
  std::string path = station.LocalPath("lib.dll");
  std::ifstream in(path, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::string key;
  for (const char* k = c.key; *k != '\0'; ++k) key += std::string(1, *k) + '\0';
  size_t at = image.find(key);
  ASSERT_NE(std::string::npos, at) << c.key;
  image[at - 6] = char(c.length & 0xFF);
  image[at - 5] = char(c.length >> 8);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(image.data(), std::streamsize(image.size()));

  std::string output = station.Run({"readversion:Local\\lib.dll", "load:lib.dll", "report"});
  EXPECT_EQ("'invalid file=0.0.0.0 product=0.0.0.0 flags=0' status=0 code=0 source=''",
            StepResult(output, "readversion:Local\\lib.dll"));
  // A whole module: kept, loaded, and reported as unreadable.
  EXPECT_EQ("'' status=1 code=15 source='Unable to read Local Controller Library Version "
            "Information for 'lib.dll'\\n'",
            StepResult(output, "load:lib.dll"));
  EXPECT_EQ(std::string::npos, StepResult(output, "report").find("lib.dll")) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, DamagedVersionResourceTest,
    testing::Values(DamagedResourceCase{"RootPastTheBlock", "VS_VERSION_INFO", 60000},
                    DamagedResourceCase{"ChildPastTheRoot", "StringFileInfo", 0xFFF0},
                    DamagedResourceCase{"StringOfLengthZero", "FileVersion", 0}),
    [](const testing::TestParamInfo<DamagedResourceCase>& info) { return std::string(info.param.label); });

TEST(ReadFileVersionInformation, AcceptsNullOutputs) {
  std::string path = FixtureDirectory() + "plain.dll";
  EXPECT_TRUE(ReadFileVersionInformation(path.c_str(), nullptr, nullptr, nullptr));
}

// qel_dev's own line, as the build's version resource gives it.
const char QelDevLine[] = "Library = 'qel_dev.dll', Version = '" QEL_TREE_VERSION_TEXT "'\\n";
// The station's configuration summary, as its qel_dev.rsc gives it.
const char Summary[] =
    "Released DLL Path = 'Released\\'\\nFirmware Path = 'Firmware\\'\\nProfile Path = "
    "'Profiles\\'\\nController List File = 'controllers.txt'\\nRevision Check File = "
    "'Menu\\revision.txt'\\n";

TEST(FormattedVersionInfo, WithoutPluginsIsQelDevsLineAndTheConfiguration) {
  PluginStation station("report-none");
  std::string output = station.Run({"report"});
  EXPECT_EQ("'" + std::string(QelDevLine) + Summary + "' status=0 code=0 source=''",
            StepResult(output, "report"));
}

TEST(FormattedVersionInfo, AppendsEachPluginsLineAndItsOwnTextAsWritten) {
  PluginStation station("report-plugins");
  // A controller whose strings carry a pre-release flag and a special build note with
  // blanks around it; a device library whose strings are in another language.
  station.Local("pre_special", "ctl.dll");
  station.Local("german", "dev.dll");
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll", "report"});
  EXPECT_EQ("'" + std::string(QelDevLine) +
                "Library = 'qel_dev.dll', Version = '2, 0, 0, 0' (PRE-RELEASE), Special Build = "
                "'Customer X'\\n"
                // The controller's text has no line feed: the next line runs on.
                "Fixture Controller TextLibrary = '', Version = ''\\nFixture Device Text\\n" +
                Summary + "' status=0 code=0 source=''",
            StepResult(output, "report"));
}

class TestControllerReportTest : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(TestControllerReportTest, ShowsTheOptionsItWasLoadedWith) {
  PluginStation station("report-mockctl");
  station.Local("mockctl.dll", "mockctl.dll");
  station.Released("mockctl.dll", "mockctl.dll");
  std::string load = std::string("load:") + GetParam().first;
  std::string output = station.Run({load, "report"});
  EXPECT_EQ("'' status=0 code=0 source=''", StepResult(output, load));
  EXPECT_EQ("'" + std::string(QelDevLine) +
                "Library = 'mockctl.dll', Version = '1, 0, 0, 0'\\nController Options = " +
                GetParam().second + Summary + "' status=0 code=0 source=''",
            StepResult(output, "report"));
}

INSTANTIATE_TEST_SUITE_P(Entries, TestControllerReportTest,
                         testing::Values(std::make_pair("mockctl.dll | port=3 ", "port=3"),
                                         std::make_pair("mockctl.dll", "")));

TEST(FormattedVersionInfo, DoesNothingWhenTheClusterHoldsAnError) {
  PluginStation station("report-error");
  std::string output = station.Run({"preset-error:earlier", "report"});
  EXPECT_EQ("'' status=1 code=99 source='earlier'", StepResult(output, "report"));
}

}  // namespace
