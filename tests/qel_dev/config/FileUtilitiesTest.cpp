// Path splitting, existence tests, directory creation, qel_dev's own path and the pause,
// against the real file system of the Wine prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

#include "ChildProcess.h"
#include "qel_dev.h"

using testing_support::BinDirectory;
using testing_support::StationFolder;

namespace {

// Checks the path, file and pause helpers of qel_dev. One table of paths feeds two tests of the
// splitting functions, the first against written results and the second against the C runtime's
// _splitpath and _makepath. The file tests build what they need inside the StationFolder held by
// their fixture and look at the outcome through the Windows API. Failures are read from an
// ErrorCluster; one that already holds an error makes CreateDirectoryTree and Sleep skip their
// work and keep that error.
struct SplitCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the table.
  const char* label;
  const char* path;
  const char* directory;  // RemoveFileNameFromPath
  const char* fileName;   // RemovePathFromFileName
};

// In each row the directory keeps its last separator, so directory and file name put together give
// the path again. A drive's colon ends the directory too: "C:device.dll" splits into "C:" and
// "device.dll".
const SplitCase SplitCases[] = {
    {"file_in_directory", "C:\\Station\\Dlls\\device.dll", "C:\\Station\\Dlls\\", "device.dll"},
    {"forward_slashes", "C:/Station/Dlls/device.dll", "C:/Station/Dlls/", "device.dll"},
    {"mixed_separators", "C:\\Station/Dlls\\device.dll", "C:\\Station/Dlls\\", "device.dll"},
    {"trailing_separator", "C:\\Station\\Dlls\\", "C:\\Station\\Dlls\\", ""},
    {"directory_without_separator", "C:\\Station\\Dlls", "C:\\Station\\", "Dlls"},
    {"bare_file_name", "device.dll", "", "device.dll"},
    {"drive_relative_file", "C:device.dll", "C:", "device.dll"},
    {"bare_drive", "C:", "C:", ""},
    {"drive_root", "C:\\", "C:\\", ""},
    {"network_path", "\\\\server\\share\\device.dll", "\\\\server\\share\\", "device.dll"},
    {"parent_relative", "..\\up\\device.dll", "..\\up\\", "device.dll"},
    {"several_dots", "C:\\Station\\archive.tar.gz", "C:\\Station\\", "archive.tar.gz"},
    {"dot_in_directory", "C:\\Station.v2\\name", "C:\\Station.v2\\", "name"},
    {"trailing_dot", "C:\\Station.v2\\name.", "C:\\Station.v2\\", "name."},
    {"leading_dot", "C:\\Station\\.hidden", "C:\\Station\\", ".hidden"},
    {"empty", "", "", ""},
};

// GoogleTest finds this overload by argument type and prints the label instead of the bytes of the
// struct.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.label; }

class PathSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(PathSplitting, KeepsDirectoryAndFileNameApart) {
  const SplitCase& c = GetParam();
  EXPECT_STREQ(RemoveFileNameFromPath(c.path).CStr(), c.directory);
  EXPECT_STREQ(RemovePathFromFileName(c.path).CStr(), c.fileName);
}

// The same answers as the runtime's own splitting and joining.
TEST_P(PathSplitting, AgreesWithTheRuntimeLibrary) {
  const SplitCase& c = GetParam();
  // _splitpath is not told these sizes, so the paths in the table have to stay within the
  // runtime's limits. Longer ones belong in the separate test below.
  char drive[_MAX_DRIVE], directory[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
  _splitpath(c.path, drive, directory, name, extension);
  char joined[MAX_PATH];
  // Null parts are left out of the joined path. For "C:\\Station\\archive.tar.gz" this gives
  // "C:\\Station\\", and the second join puts "archive.tar" and ".gz" together again.
  _makepath(joined, drive, directory, nullptr, nullptr);
  EXPECT_STREQ(RemoveFileNameFromPath(c.path).CStr(), joined);
  _makepath(joined, nullptr, nullptr, name, extension);
  EXPECT_STREQ(RemovePathFromFileName(c.path).CStr(), joined);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathSplitting, testing::ValuesIn(SplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                           return std::string(info.param.label);
                         });

// A path longer than the platform's limit is split whole, not cut or overrun.
TEST(PathSplittingLong, PathBeyondThePathLimitStaysWhole) {
  // The directory has 3 + 400 + 1 = 404 characters and the name 304, together 708, where MAX_PATH
  // is 260.
  std::string directory = "C:\\" + std::string(400, 'd') + "\\";
  std::string name = std::string(300, 'n') + ".dll";
  EXPECT_EQ(std::string(RemoveFileNameFromPath((directory + name).c_str()).CStr()), directory);
  EXPECT_EQ(std::string(RemovePathFromFileName((directory + name).c_str()).CStr()), name);
}

TEST(OwnPaths, ExecutableDirectoryAndLibraryPath) {
  EXPECT_EQ(std::string(LabVIEW_FilePath().CStr()), BinDirectory());
  // The name is appended without a separator, so BinDirectory() has to end in one. With true the
  // library gives its full path, with false the bare file name.
  EXPECT_EQ(std::string(CommonDLL_FileName(true).CStr()), BinDirectory() + "qel_dev.dll");
  EXPECT_STREQ(CommonDLL_FileName(false).CStr(), "qel_dev.dll");
}

class FileSystemTest : public testing::Test {
 protected:
  FileSystemTest() : station_("files") {}
  std::string At(const std::string& relative) const { return station_ / relative; }
  static bool IsDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // For a missing path the attributes are INVALID_FILE_ATTRIBUTES, which has all bits set. The
    // directory bit alone would then look set, so that value must be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  StationFolder station_;
};

TEST_F(FileSystemTest, DoesFileExistsFollowsTheDirectorySearch) {
  // The folder stays without files, so "empty\\*.*" can match nothing but the "." and ".."
  // entries.
  CreateDirectoryA(At("empty").c_str(), nullptr);
  CreateDirectoryA(At("my.dir").c_str(), nullptr);
  // Folder and file names both contain extra dots, so a dot must not be taken for the end of the
  // folder or the start of the only extension.
  station_.Write("my.dir\\notes.v1.txt", "x");

  // The answer is true when the search finds at least one entry, a folder included. Wildcards work
  // in the last part: "notes.v?.txt" finds notes.v1.txt, while "*.dll" finds nothing in the same
  // folder.
  struct {
    std::string path;
    bool exists;
  } cases[] = {
      {At("empty\\*.*"), true},  // "." and ".." count
      {At("empty"), true},
      {At("empty\\"), false},  // a separator without a pattern finds nothing
      {At("my.dir\\notes.v1.txt"), true},
      {At("my.dir/notes.v1.txt"), true},
      {At("my.dir\\*.txt"), true},
      {At("my.dir\\notes.v?.txt"), true},
      {At("my.dir\\*.dll"), false},
      {At("my.dir\\missing.txt"), false},
      {At("missing\\*.*"), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DoesFileExists(c.path.c_str()), c.exists) << c.path;
}

TEST_F(FileSystemTest, CreateDirectoryTreeMakesThreeNewLevels) {
  struct {
    const char* root;
    const char* suffix;
  } cases[] = {{"plain", ""}, {"trailing", "\\"}, {"several-trailing", "\\/\\"}};
  for (const auto& c : cases) {
    std::string top = At(c.root);
    ErrorCluster error;
    // The test does not create top itself, so the call has to make that folder as well before one,
    // two and three. Each case has its own root and so cannot profit from the folders of the one
    // before.
    CreateDirectoryTree(&error, (top + "\\one\\two\\three" + c.suffix).c_str());
    EXPECT_FALSE(error.Status()) << error.Source().CStr();
    EXPECT_EQ(error.Code(), 0);
    EXPECT_TRUE(IsDirectory(top + "\\one\\two\\three")) << c.root;
  }
}

TEST_F(FileSystemTest, CreateDirectoryTreeAcceptsForwardSlashesAndExistingFolders) {
  // One cluster serves all three calls. An error from any of them would stay in it and show in the
  // check at the end.
  ErrorCluster error;
  CreateDirectoryTree(&error, (At("slashes") + "/one/two/").c_str());
  CreateDirectoryTree(&error, (At("slashes") + "/one/two/").c_str());  // exists: nothing to do
  CreateDirectoryTree(&error, station_.Path().c_str());
  EXPECT_FALSE(error.Status()) << error.Source().CStr();
  EXPECT_TRUE(IsDirectory(At("slashes\\one\\two")));
}

TEST_F(FileSystemTest, CreateDirectoryTreeReportsWhatCannotBeCreated) {
  station_.Write("occupied", "a file where a folder should go");
  const std::string cases[] = {
      "Q:\\x\\y",                // a drive that does not exist
      "Q:",                      // a bare drive
      "NoSeparator",             // a relative name that does not exist
      At("occupied\\sub"),       // a file in the way
      "\\\\station-server",      // the root of a network path
  };
  for (const std::string& path : cases) {
    // A new cluster for each path: with the error of the previous path still in it, the call would
    // do nothing and the old code 7 would pass for a new one.
    ErrorCluster error;
    CreateDirectoryTree(&error, path.c_str());
    EXPECT_TRUE(error.Status()) << path;
    EXPECT_EQ(error.Code(), 7) << path;
    EXPECT_STREQ(error.Source().CStr(), "Error Unable to create directory tree") << path;
  }
  // The path is still no folder after the failed call, since the plain file "occupied" stands
  // where its parent would have to be.
  EXPECT_FALSE(IsDirectory(At("occupied\\sub")));
}

TEST_F(FileSystemTest, CreateDirectoryTreeCreatesNothingAfterAnEarlierError) {
  ErrorCluster error;
  error.SetError(99, "earlier");
  // Neither level exists beforehand, so finding "never" afterwards would show that the call had
  // started work despite the error.
  CreateDirectoryTree(&error, (At("never") + "\\one").c_str());
  EXPECT_FALSE(IsDirectory(At("never")));
  EXPECT_EQ(error.Code(), 99);
  EXPECT_STREQ(error.Source().CStr(), "earlier");
}

TEST(SleepTest, WaitsTheFullTimeWithoutAnError) {
  ErrorCluster error;
  auto start = std::chrono::steady_clock::now();
  // The cluster argument selects the library's Sleep, not the Windows function of that name, which
  // takes only the milliseconds.
  Sleep(&error, 300);
  auto elapsed = std::chrono::steady_clock::now() - start;
  // The system timer may round the wake-up by one tick.
  EXPECT_GE(elapsed, std::chrono::milliseconds(300 - 16));
  // Only a lower bound of 284 ms is checked above, because a busy machine may wake the thread much
  // later.
  EXPECT_FALSE(error.Status());
}

TEST(SleepTest, DoesNotWaitWhenTheClusterHoldsAnError) {
  ErrorCluster error;
  error.SetError(99, "earlier");
  auto start = std::chrono::steady_clock::now();
  // Asks for 600000 ms, so a pause that ignored the error would overrun the one-minute bound by
  // far.
  Sleep(&error, 10 * 60 * 1000);
  // Far below the ten minutes asked for: the pause was skipped, not shortened.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
  EXPECT_EQ(error.Code(), 99);
}

}  // namespace
