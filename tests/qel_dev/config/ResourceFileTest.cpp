// The configuration record, read once per process: each case runs config_probe in a
// fresh child process in its own station folder, with a configuration file copied in.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::RunChild;
using testing_support::StationFolder;

namespace {

// What a getter returns for a setting that the load did not obtain; with a cluster passed in,
// error 15 comes with it.
const char Unknown[] = "<Unknown>";
const char ProbeName[] = "config_probe.exe";

// One line of the probe: what a call returned and what its cluster held afterwards
// (status, code and message are "-" for a null cluster).
struct ProbeLine {
  // Every field stays text, so that a number and the "-" of a null cluster can be compared and
  // printed the same way.
  std::string label, value, status, code, message;
  bool operator==(const ProbeLine& other) const {
    return label == other.label && value == other.value && status == other.status &&
           code == other.code && message == other.message;
  }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProbeLine. Without it a failed comparison would print the lines less readably.
void PrintTo(const ProbeLine& line, std::ostream* out) {
  *out << "{" << line.label << ", \"" << line.value << "\", " << line.status << ", "
       << line.code << ", \"" << line.message << "\"}";
}

// The line expected when a cluster was passed in and came back without an error; comparing with it
// also checks that the code is 0 and the message empty.
ProbeLine Clean(const std::string& label, const std::string& value) {
  return {label, value, "0", "0", ""};
}
// The value matters here too: a getter that fails by itself gives "<Unknown>", while one that is
// handed an existing error gives an empty string.
ProbeLine Failed(const std::string& label, const std::string& value, int code,
                 const std::string& message) {
  return {label, value, "1", std::to_string(code), message};
}
// For calls without a cluster, and for the probe's own "copy" and "paths" commands, which have no
// status to show.
ProbeLine Unreported(const std::string& label, const std::string& value) {
  return {label, value, "-", "-", "-"};
}

// Empty fields are kept, because an empty value or message must still count. The tab-separated
// fields probe, reload, empty, 0, 0, empty come out as six entries; dropping the empty ones would
// leave four, and the parser would skip the line.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  // The text after the last tab, added even when it is empty; a line without tabs therefore gives
  // one field.
  fields.push_back(line.substr(start));
  return fields;
}

// Keeps the order of the output, which the tests rely on: they compare whole vectors, so a line
// too many or too few fails as well.
std::vector<ProbeLine> ParseProbeOutput(const std::string& output) {
  std::vector<ProbeLine> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    // The child's text output ends its lines in CR LF and getline removes only the LF. A CR left
    // behind would become part of the message, the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields = SplitFields(line);
    if (fields.size() != 6 || fields[0] != "probe") continue;  // Wine's own chatter
    // Field 0 is only the marker; the other five fill ProbeLine in its order of declaration.
    lines.push_back({fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return lines;
}

// The fixture's folder names the case, while the file in it has the same name each time.
// BinDirectory() has to end in a backslash, since nothing is put between the two parts.
std::string Fixture(const std::string& name) {
  return BinDirectory() + "config-fixtures\\" + name + "\\qel_dev.rsc";
}

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled out
// first or a missing path would pass for a folder.
bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The values of the all_keys and no_optional fixtures.
const char AllKeysReleased[] = "\\\\station-server\\released \"all keys\"\\";
const char NoOptionalReleased[] = "C:\\NoOptional\\Released\\";

// GoogleTest builds a new fixture object for each test, so no configuration file or created folder
// carries over from one case to the next.
class ResourceFileTest : public testing::Test {
 protected:
  ResourceFileTest() : station_("config") { station_.AddProgram(ProbeName); }

  // The copy takes the name that the library looks for. A test that skips this call starts with no
  // configuration file at all.
  void Install(const std::string& fixture) { station_.Copy(Fixture(fixture), "qel_dev.rsc"); }
  std::string Station(const std::string& relative = "") const { return station_ / relative; }

  // Runs the probe with the commands and returns its lines.
  std::vector<ProbeLine> Probe(const std::vector<std::string>& commands) {
    // All commands go to one child process, so a later command sees what earlier ones loaded. Two
    // calls of Probe share nothing but the files in the station folder.
    ChildResult result = RunChild(Station(ProbeName), commands, Station());
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a vector.
    EXPECT_TRUE(result.finished) << result.output;
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    return ParseProbeOutput(result.output);
  }

  StationFolder station_;
};

// No "reload" comes first, so the first "get" has to trigger the load by itself.
TEST_F(ResourceFileTest, EveryKeyIsReadOnFirstUse) {
  Install("all_keys");
  std::vector<ProbeLine> lines =
      Probe({"get", "ReleasedDllPath", "get", "FirmwarePath", "get", "ProfilePath", "get",
             "ControllerListFile", "get", "RevisionCheckFile", "get", "LocalDllPath", "get",
             "MenuPath"});
  std::vector<ProbeLine> expected = {
      Clean("ReleasedDllPath", AllKeysReleased),
      Clean("FirmwarePath", "C:\\Station\\Firmware\\"),
      Clean("ProfilePath", "C:\\Station\\Profiles\\"),
      Clean("ControllerListFile", "C:\\Station\\Controllers.txt"),
      Clean("RevisionCheckFile", "C:\\Station\\Revision\\Check.txt"),
      Clean("LocalDllPath", Station("LocalDlls\\")),  // relative to the executable
      Clean("MenuPath", "C:\\Station\\Menus\\"),
  };
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(IsDirectory(Station("LocalDlls"))) << "the missing local folder is created";
}

// The reload gives the cause, error 13; the getters afterwards report only 15 with their own
// names, not the missing file.
TEST_F(ResourceFileTest, MissingFileReportsThirteenAndEachAccessorItsOwnMessage) {
  std::vector<ProbeLine> lines =
      Probe({"reload", "get", "ReleasedDllPath", "get", "FirmwarePath", "get", "ProfilePath",
             "get", "ControllerListFile", "get", "RevisionCheckFile", "get", "LocalDllPath",
             "get", "MenuPath"});
  std::vector<ProbeLine> expected = {
      Failed("reload", "", 13, "Resource File 'qel_dev.rsc' Not Found"),
      Failed("ReleasedDllPath", Unknown, 15, "ReleasedDllPath Resource not Found"),
      Failed("FirmwarePath", Unknown, 15, "FirmwarePath Resource not Found"),
      Failed("ProfilePath", Unknown, 15, "ProfilePath Resource not Found"),
      Failed("ControllerListFile", Unknown, 15, "ControllerListFile Resource not Found"),
      Failed("RevisionCheckFile", Unknown, 15, "RevisionCheckFile Resource not Found"),
      // Without a file the local folder is not settled either.
      Failed("LocalDllPath", Unknown, 15, "LocalDllPath Resource not Found"),
      Failed("MenuPath", Unknown, 15, "MenuPath Resource not Found"),
  };
  EXPECT_EQ(lines, expected);
}

// The null calls use up the one automatic load while the file is missing. The file copied in
// afterwards must stay unnoticed by "get" and be picked up by "reload" only.
TEST_F(ResourceFileTest, FailedFirstLoadIsNotRetriedUntilReload) {
  std::vector<ProbeLine> lines =
      Probe({"null", "ReleasedDllPath", "null", "LocalDllPath", "null", "MenuPath",
             "copy", Fixture("all_keys"), Station("qel_dev.rsc"),
             "get", "ReleasedDllPath", "reload", "get", "ReleasedDllPath"});
  std::vector<ProbeLine> expected = {
      Unreported("ReleasedDllPath", Unknown),
      Unreported("LocalDllPath", Unknown),
      Unreported("MenuPath", Unknown),
      Unreported("copy", "copied"),
      Failed("ReleasedDllPath", Unknown, 15, "ReleasedDllPath Resource not Found"),
      Clean("reload", ""),
      Clean("ReleasedDllPath", AllKeysReleased),
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ResourceFileTest, ClusterWithAnErrorGetsNothingAndDoesNotLoad) {
  // Had the first calls loaded, the file missing then would have stuck as "<Unknown>".
  std::vector<ProbeLine> lines =
      Probe({"errored", "ReleasedDllPath", "errored", "LocalDllPath", "errored", "MenuPath",
             "errored-reload", "copy", Fixture("all_keys"), Station("qel_dev.rsc"), "get",
             "ReleasedDllPath"});
  std::vector<ProbeLine> expected = {
      Failed("ReleasedDllPath", "", 99, "earlier error"),
      Failed("LocalDllPath", "", 99, "earlier error"),
      Failed("MenuPath", "", 99, "earlier error"),
      Failed("reload", "", 99, "earlier error"),
      Unreported("copy", "copied"),
      Clean("ReleasedDllPath", AllKeysReleased),
  };
  EXPECT_EQ(lines, expected);
}

// A file that exists but cannot be loaded gives 14, as distinct from 13 for a file that is not
// there.
TEST_F(ResourceFileTest, FileThatIsNoModuleReportsFourteen) {
  Install("not_module");
  std::vector<ProbeLine> lines = Probe({"reload", "get", "LocalDllPath"});
  std::vector<ProbeLine> expected = {
      Failed("reload", "", 14, "Error Loading Resource File 'qel_dev.rsc'"),
      Failed("LocalDllPath", Unknown, 15, "LocalDllPath Resource not Found"),
  };
  EXPECT_EQ(lines, expected);
}

// An empty string counts as a missing key. The keys after PROFILE_PATH must still come back with
// their values, which shows that the first failure does not end the reading.
TEST_F(ResourceFileTest, EmptyRequiredKeyIsReportedAndReadingGoesOn) {
  Install("empty_required");
  std::vector<ProbeLine> lines =
      Probe({"reload", "get", "FirmwarePath", "get", "ProfilePath", "get", "ControllerListFile",
             "get", "RevisionCheckFile", "get", "LocalDllPath"});
  std::vector<ProbeLine> expected = {
      Failed("reload", "", 15, "'PROFILE_PATH' Resource not found in file 'qel_dev.rsc'"),
      Clean("FirmwarePath", "C:\\EmptyRequired\\Firmware\\"),
      Failed("ProfilePath", Unknown, 15, "ProfilePath Resource not Found"),
      Clean("ControllerListFile", "C:\\EmptyRequired\\Controllers.txt"),
      Clean("RevisionCheckFile", "C:\\EmptyRequired\\Revision\\Check.txt"),
      Clean("LocalDllPath", Station("LocalDlls\\")),
  };
  EXPECT_EQ(lines, expected);
  // After a missing key the local folder is settled but neither checked nor created.
  EXPECT_FALSE(IsDirectory(Station("LocalDlls")));
}

// Both getters fail with 15, yet the reload's message names FIRMWARE_PATH alone, because a later
// missing key does not replace the first report.
TEST_F(ResourceFileTest, TwoMissingRequiredKeysNameTheFirstOnly) {
  Install("missing_two");
  std::vector<ProbeLine> lines =
      Probe({"reload", "get", "ReleasedDllPath", "get", "FirmwarePath", "get", "ProfilePath",
             "get", "MenuPath"});
  std::vector<ProbeLine> expected = {
      Failed("reload", "", 15, "'FIRMWARE_PATH' Resource not found in file 'qel_dev.rsc'"),
      Clean("ReleasedDllPath", "C:\\MissingTwo\\Released\\"),
      Failed("FirmwarePath", Unknown, 15, "FirmwarePath Resource not Found"),
      Failed("ProfilePath", Unknown, 15, "ProfilePath Resource not Found"),
      Clean("MenuPath", "C:\\MissingTwo\\Menus\\"),
  };
  EXPECT_EQ(lines, expected);
}

// The null call at the end checks that the fallback value is returned without a cluster too.
TEST_F(ResourceFileTest, AbsentOptionalKeysFallBackWithoutReport) {
  Install("no_optional");
  std::vector<ProbeLine> lines =
      Probe({"reload", "get", "LocalDllPath", "get", "MenuPath", "null", "MenuPath"});
  std::vector<ProbeLine> expected = {
      Clean("reload", ""),
      Clean("LocalDllPath", Station()),  // the executable's folder
      Clean("MenuPath", "C:\\NoOptional\\Revision\\"),  // the revision check file's folder
      Unreported("MenuPath", "C:\\NoOptional\\Revision\\"),
  };
  EXPECT_EQ(lines, expected);
}

// 259 characters are MAX_PATH less the terminating null. The text built here has 3 + 300 = 303
// characters; the cut leaves "C:\" and 256 digits, the last of them a 5.
TEST_F(ResourceFileTest, LongStringIsReadAsItsFirst259Characters) {
  Install("long_value");
  std::string digits;
  for (int i = 0; i < 30; ++i) digits += "0123456789";
  std::string expected = ("C:\\" + digits).substr(0, 259);
  EXPECT_EQ(Probe({"get", "ReleasedDllPath"}),
            std::vector<ProbeLine>{Clean("ReleasedDllPath", expected)});
}

// Three files are read in one process, each lacking something that the one before had. A value
// left over from an earlier reading would show up in place of the fallback or of "<Unknown>".
TEST_F(ResourceFileTest, ReloadRereadsFromTheDefaults) {
  Install("all_keys");
  std::vector<ProbeLine> lines = Probe({
      "get", "MenuPath", "get", "LocalDllPath",
      "copy", Fixture("no_optional"), Station("qel_dev.rsc"),
      "get", "MenuPath",  // still the first reading
      "reload", "get", "ReleasedDllPath", "get", "LocalDllPath", "get", "MenuPath",
      "copy", Fixture("missing_two"), Station("qel_dev.rsc"),
      "reload", "get", "FirmwarePath",
  });
  std::vector<ProbeLine> expected = {
      Clean("MenuPath", "C:\\Station\\Menus\\"),
      Clean("LocalDllPath", Station("LocalDlls\\")),
      Unreported("copy", "copied"),
      Clean("MenuPath", "C:\\Station\\Menus\\"),
      Clean("reload", ""),
      Clean("ReleasedDllPath", NoOptionalReleased),
      Clean("LocalDllPath", Station()),
      Clean("MenuPath", "C:\\NoOptional\\Revision\\"),
      Unreported("copy", "copied"),
      Failed("reload", "", 15, "'FIRMWARE_PATH' Resource not found in file 'qel_dev.rsc'"),
      Failed("FirmwarePath", Unknown, 15, "FirmwarePath Resource not Found"),
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ResourceFileTest, CodeInTheFileNeverRuns) {
  Install("with_code");
  std::vector<ProbeLine> lines = Probe({"get", "ReleasedDllPath", "reload", "get", "FirmwarePath"});
  std::vector<ProbeLine> expected = {
      Clean("ReleasedDllPath", "C:\\WithCode\\Released\\"),
      Clean("reload", ""),
      Clean("FirmwarePath", "C:\\WithCode\\Firmware\\"),
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(GetFileAttributesA(Station("entry point ran").c_str()), INVALID_FILE_ATTRIBUTES)
      << "the file's entry point ran";
}

// A few changes to a valid file: a random byte, or a 32-bit value that makes a wild
// offset or length wherever it lands.
void Damage(std::string& bytes, std::mt19937& random) {
  // Values at the edges of signed and unsigned ranges, where an offset added or a length
  // multiplied without a check is likeliest to overflow.
  static const uint32_t WildValues[] = {0x7FFF0000, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF,
                                        0x0000FFFF, 0};
  // One to four changes. The generator's raw output is reduced with %, not through a standard
  // distribution: the sequence of mt19937 is fixed by the C++ standard, that of the distributions
  // is not, so a seed gives the same damage with every library.
  for (unsigned changes = 1 + random() % 4; changes > 0; --changes) {
    // The bytes must not be empty, or this divides by zero; the caller asserts that before the
    // first call.
    size_t at = random() % bytes.size();
    if (random() % 2 == 0) {
      bytes[at] = static_cast<char>(random() & 0xFF);
      continue;
    }
    uint32_t value = WildValues[random() % (sizeof WildValues / sizeof WildValues[0])];
    // The position is rounded down to a multiple of four, so the value replaces a whole aligned
    // word: 10 becomes 8, and bytes 8 to 11 are written. The size check stops at the end of a file
    // whose length is no multiple of four.
    for (size_t k = 0, aligned = at & ~size_t(3); k < 4 && aligned + k < bytes.size(); ++k) {
      // Lowest byte first, as Windows files store integers: 0x7FFF0000 is written as 00 00 FF 7F.
      bytes[aligned + k] = static_cast<char>(value >> (8 * k));
    }
  }
}

// Accepts a reload line only if it is a clean result or one of the known errors with its matching
// message; a known code with a strange text is refused.
bool IsOutcomeOfTheFormat(const ProbeLine& line) {
  if (line.label != "reload") return false;
  // The comparison with Clean also refuses a status of 0 that comes with a code, a value or a
  // message.
  if (line.status == "0") return line == Clean("reload", "");
  if (line.code == "14") return line.message == "Error Loading Resource File 'qel_dev.rsc'";
  if (line.code == "7") {
    // Only the start is compared, because the path that follows comes from the damaged file and
    // can be anything. With 0 as the position, rfind tests just the beginning of the string.
    return line.message.rfind("Local DLL Path does not Exist and can not be created '", 0) == 0;
  }
  // Only the required keys are listed: LOCAL_DLL_PATH and MENU_PATH have fallbacks, so their
  // absence must not be reported.
  for (const char* key : {"RELEASED_DLL_PATH", "FIRMWARE_PATH", "PROFILE_PATH",
                          "CONTROLLER_LIST_FILE", "REVISION_CHECK_FILE"}) {
    std::string message = std::string("'") + key + "' Resource not found in file 'qel_dev.rsc'";
    if (line.code == "15" && line.message == message) return true;
  }
  return false;
}

// Damaged copies of a valid file, made from a fixed seed and read one after the other in
// one process: each read ends in one of the format's outcomes, and none crashes.
TEST_F(ResourceFileTest, DamagedFilesGiveTheFormatsOutcomesAndNeverCrash) {
  // Binary mode, since text mode would turn CR LF pairs into LF and stop at a Ctrl-Z byte, and the
  // copies would be broken before any damage.
  std::ifstream source(Fixture("all_keys"), std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as the declaration
  // of a function.
  std::string original((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(original.empty());
  std::mt19937 random(20261223);
  const int Copies = 400;
  std::vector<std::string> commands;
  for (int i = 0; i < Copies; ++i) {
    // Each copy starts from the intact file, so damage does not pile up and a failing copy can be
    // looked at alone.
    std::string copy = original;
    Damage(copy, random);
    std::string name = "damaged-" + std::to_string(i) + ".rsc";
    station_.Write(name, copy);
    // Each round takes about 40 characters of the command line, so 400 rounds need some 16,000 of
    // the 32,767 that Windows allows. Raising the number of copies or lengthening the names uses
    // up that margin.
    commands.insert(commands.end(), {"copy", name, "qel_dev.rsc", "reload"});
  }
  ChildResult result = RunChild(Station(ProbeName), commands, Station());
  ASSERT_TRUE(result.finished);
  std::vector<ProbeLine> lines = ParseProbeOutput(result.output);
  // Not fatal, so that a crash is reported with its place before the count below ends the test.
  // Each copy gives two lines: after 75 lines, 37 copies were done and the one numbered 37 was
  // being read.
  EXPECT_EQ(result.exitCode, 0u) << "ended after copy " << lines.size() / 2;
  // Fatal, because the loop below indexes the lines by this count.
  ASSERT_EQ(lines.size(), 2u * Copies);

  int clean = 0, refused = 0, missing = 0;
  for (int i = 0; i < Copies; ++i) {
    const ProbeLine& reload = lines[2 * i + 1];
    EXPECT_TRUE(IsOutcomeOfTheFormat(reload)) << "copy " << i << ": " << testing::PrintToString(reload);
    // Each comparison adds 0 or 1. A reload that ends in error 7 is accepted above but falls into
    // none of the three counts.
    clean += reload.status == "0";
    refused += reload.code == "14";
    missing += reload.code == "15";
  }
  // The damage reached the headers and the string table, not only padding.
  EXPECT_GT(clean, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(missing, 0);
}

// The forms of LOCAL_DLL_PATH: relative values are taken from the executable's folder,
// network and drive paths stay as read.
struct LocalFolderCase {
  // It also becomes the last part of the test's name, so it may hold only letters, digits and
  // underscores and must be unique in the table.
  const char* fixture;
  const char* value;          // a leading '+' stands for the station folder
  const char* reloadMessage;  // error 7 when not empty
  const char* created;        // the folder that the load makes, relative to the station
};

// A leading backslash alone still makes a relative value, whereas two of them, or a colon
// anywhere, keep the value as read; "Dlls\Cfg:1\" is there for the colon that is not in second
// place.
const LocalFolderCase LocalFolderCases[] = {
    {"local_relative", "+Local\\Dlls\\", "", "Local\\Dlls"},
    {"local_backslash", "+\\LocalDlls\\", "", "LocalDlls"},
    {"local_network", "\\\\station-server\\dlls\\",
     "Local DLL Path does not Exist and can not be created '\\\\station-server\\dlls\\'", ""},
    {"local_drive", "Q:\\LocalDlls\\",
     "Local DLL Path does not Exist and can not be created 'Q:\\LocalDlls\\'", ""},
    {"local_colon_inside", "Dlls\\Cfg:1\\",
     "Local DLL Path does not Exist and can not be created 'Dlls\\Cfg:1\\'", ""},
};

// Shows the fixture's name as the parameter in test listings and failures, in place of a dump of
// the struct's bytes.
void PrintTo(const LocalFolderCase& c, std::ostream* out) { *out << c.fixture; }

class LocalFolderTest : public ResourceFileTest,
                        public testing::WithParamInterface<LocalFolderCase> {};

TEST_P(LocalFolderTest, SettlesCreatesOrReports) {
  const LocalFolderCase& c = GetParam();
  Install(c.fixture);
  // The station folder is known only at run time, so the table marks it with '+', which is dropped
  // here: "+Local\Dlls\" becomes Station("Local\Dlls\").
  std::string value = c.value[0] == '+' ? Station(c.value + 1) : c.value;
  // The first use loads quietly; a reload reports what the load found.
  std::vector<ProbeLine> expected = {Clean("LocalDllPath", value)};
  // An empty message in the table means that the load succeeds. In the failing cases the getter
  // afterwards must still return the value, without an error.
  expected.push_back(*c.reloadMessage ? Failed("reload", "", 7, c.reloadMessage)
                                      : Clean("reload", ""));
  expected.push_back(Clean("LocalDllPath", value));
  EXPECT_EQ(Probe({"get", "LocalDllPath", "reload", "get", "LocalDllPath"}), expected);
  if (*c.created) {
    EXPECT_TRUE(IsDirectory(Station(c.created))) << c.created;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, LocalFolderTest, testing::ValuesIn(LocalFolderCases),
                         [](const testing::TestParamInfo<LocalFolderCase>& info) {
                           return std::string(info.param.fixture);
                         });

// A path in the wide calls' extended form, which takes paths past 260 characters.
std::wstring Extended(const std::string& path) {
  // Each char is widened by itself, which is right for ASCII paths only. Windows does not tidy up
  // paths in this form, so the path must be absolute and use backslashes throughout.
  return L"\\\\?\\" + std::wstring(path.begin(), path.end());
}

// The executable in the station folder, qel_dev.dll in a subfolder of it (by default
// "lib"), found there through PATH as a station's own search path would find it.
class LibraryElsewhereTest : public testing::Test {
 protected:
  explicit LibraryElsewhereTest(const std::string& libraryFolder = "lib\\")
      : station_("config-split"), library_(station_ / libraryFolder) {
    // Only the executable goes here. Windows searches its folder before PATH, so a qel_dev.dll
    // beside it would be loaded in place of the one in the subfolder.
    station_.Copy(BinDirectory() + ProbeName);
    // CreateDirectoryW makes one level at a time, so each backslash after the station's path ends
    // one folder to create, from the outermost inwards.
    for (size_t end = station_.Path().size(); (end = library_.find('\\', end)) != std::string::npos;
         ++end) {
      CreateDirectoryW(Extended(library_.substr(0, end)).c_str(), nullptr);
    }
    CopyFileW(Extended(BinDirectory() + "qel_dev.dll").c_str(),
              Extended(library_ + "qel_dev.dll").c_str(), FALSE);
    // 32767 characters is the most an environment variable can hold, its terminating null
    // included.
    char path[32767];
    DWORD length = GetEnvironmentVariableA("PATH", path, sizeof path);
    // For a buffer that is too small the call returns the size it needs and no usable text, hence
    // the comparison; a PATH that is not set gives 0 and is saved as empty.
    savedPath_.assign(path, length < sizeof path ? length : 0);
    // Changes this test process, from which the probe inherits its environment. The library's
    // folder comes first, so another qel_dev.dll further along PATH is not picked up.
    SetEnvironmentVariableA("PATH", (library_ + ";" + savedPath_).c_str());
  }
  // The station folder's own clean-up uses the narrow calls, which stop at 260 characters.
  ~LibraryElsewhereTest() override {
    // Undoes the constructor's change, or later tests in this process would hand their children a
    // PATH that leads to a deleted folder.
    SetEnvironmentVariableA("PATH", savedPath_.c_str());
    DeleteFileW(Extended(library_ + "qel_dev.dll").c_str());
    // Not every test puts a file here; the call then just fails, and its result is ignored.
    DeleteFileW(Extended(library_ + "qel_dev.rsc").c_str());
    // Innermost folder first, since RemoveDirectoryW takes only empty ones. It starts at the
    // trailing backslash and stops before the station folder itself, which station_ cleans up when
    // it is destroyed after this body.
    for (size_t end = library_.size() - 1; end > station_.Path().size();
         end = library_.rfind('\\', end - 1)) {
      RemoveDirectoryW(Extended(library_.substr(0, end)).c_str());
    }
  }

  std::vector<ProbeLine> Probe(const std::vector<std::string>& commands) {
    ChildResult result = RunChild(station_ / ProbeName, commands, station_.Path());
    EXPECT_TRUE(result.finished) << result.output;
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    return ParseProbeOutput(result.output);
  }

  // Must be declared before library_, whose initial value is built from it.
  StationFolder station_;
  std::string library_;  // with a trailing backslash
  std::string savedPath_;
};

TEST_F(LibraryElsewhereTest, OwnPathsTellTheExecutableFromTheLibrary) {
  std::vector<ProbeLine> expected = {
      Unreported("LabVIEW_FilePath", station_.Path()),
      Unreported("CommonDLL_FileName", library_ + "qel_dev.dll"),
  };
  EXPECT_EQ(Probe({"paths"}), expected);
}

// The two files hold different values for the same key, so the answer tells which one was read.
TEST_F(LibraryElsewhereTest, FileBesideTheExecutableWins) {
  station_.Copy(Fixture("all_keys"), "qel_dev.rsc");
  station_.Copy(Fixture("no_optional"), "lib\\qel_dev.rsc");
  EXPECT_EQ(Probe({"get", "ReleasedDllPath"}),
            std::vector<ProbeLine>{Clean("ReleasedDllPath", AllKeysReleased)});
}

TEST_F(LibraryElsewhereTest, FileBesideTheLibraryServesWhenTheExecutableHasNone) {
  station_.Copy(Fixture("no_optional"), "lib\\qel_dev.rsc");
  std::vector<ProbeLine> expected = {
      Clean("ReleasedDllPath", NoOptionalReleased),
      Clean("LocalDllPath", station_.Path()),  // still the executable's folder
  };
  EXPECT_EQ(Probe({"get", "ReleasedDllPath", "get", "LocalDllPath"}), expected);
}

// The search moves on to the library's folder only when the file is absent, not when it fails to
// load; otherwise this reload would come back clean.
TEST_F(LibraryElsewhereTest, UnloadableFileBesideTheExecutableIsNotPassedOver) {
  station_.Copy(Fixture("not_module"), "qel_dev.rsc");
  station_.Copy(Fixture("no_optional"), "lib\\qel_dev.rsc");
  EXPECT_EQ(Probe({"reload"}), std::vector<ProbeLine>{Failed(
                                   "reload", "", 14, "Error Loading Resource File 'qel_dev.rsc'")});
}

// Past 260 characters a cut name of qel_dev.dll would end inside its folder's name and
// point at an ancestor folder. The name comes back whole, and the configuration of that
// ancestor is never read: a file in the library's own folder is out of the narrow file
// calls' reach, so none is found.
class LongLibraryFolderTest : public LibraryElsewhereTest {
 protected:
  // LongFolder has to be static: it runs before the base class is constructed, when there is no
  // object to call it on.
  LongLibraryFolderTest() : LibraryElsewhereTest(LongFolder()) {}

  // Two levels: the first ends well below the limit, the second passes it.
  static std::string LongFolder() {
    size_t bin = BinDirectory().size();
    // A bin path of 60 characters gives 110, so the two make 170; the second level and the
    // backslashes add 82, and what the station's path has beyond bin comes on top. The condition
    // also keeps the unsigned subtraction from wrapping round for a bin path longer than 170.
    size_t first = bin < 140 ? 170 - bin : 20;
    return std::string(first, 'a') + "\\" + std::string(80, 'b') + "\\";
  }
  // Where the name cut to 259 characters would send the search.
  std::string CutNameFolder() const {
    std::string cut = (library_ + "qel_dev.dll").substr(0, MAX_PATH - 1);
    // The cut falls within the second level's name, so the last backslash left is the one after
    // the first level, and that folder is the result.
    return cut.substr(0, cut.rfind('\\') + 1);
  }
};

TEST_F(LongLibraryFolderTest, LibraryNameIsNotCut) {
  // Checks the premise: with a shorter path the name would fit, and the test would pass without
  // proving anything.
  ASSERT_GT(library_.size(), MAX_PATH);
  std::vector<ProbeLine> expected = {
      Unreported("LabVIEW_FilePath", station_.Path()),
      Unreported("CommonDLL_FileName", library_ + "qel_dev.dll"),
  };
  EXPECT_EQ(Probe({"paths"}), expected);
}

TEST_F(LongLibraryFolderTest, AncestorsConfigurationIsNotRead) {
  std::string decoy = CutNameFolder() + "qel_dev.rsc";
  // The decoy has to be within reach of the narrow file calls. If it were not, its not being read
  // would show nothing about the name.
  ASSERT_LT(decoy.size(), MAX_PATH);
  ASSERT_NE(CutNameFolder(), library_);
  ASSERT_TRUE(CopyFileA(Fixture("all_keys").c_str(), decoy.c_str(), FALSE));
  std::vector<ProbeLine> expected = {
      Failed("reload", "", 13, "Resource File 'qel_dev.rsc' Not Found"),
      Failed("ReleasedDllPath", Unknown, 15, "ReleasedDllPath Resource not Found"),
  };
  EXPECT_EQ(Probe({"reload", "get", "ReleasedDllPath"}), expected);
  EXPECT_FALSE(IsDirectory(CutNameFolder() + "LocalDlls"));
  // The destructor deletes files only in the library's own folder; a decoy left here would keep
  // the first level from being removed.
  DeleteFileA(decoy.c_str());
}

}  // namespace
