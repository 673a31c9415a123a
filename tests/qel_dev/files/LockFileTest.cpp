// The writer of whole files: a new or replaced target with nothing left beside it, a
// failure at each step leaving the target as it was, the kept target, copies, and
// folders past the 260-character limit of the narrow calls. (A write cut by a full disk:
// tests/qel_dev/plugins/cut-copy.sh, through the local copy.)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LockFile.h"

namespace {

using qel::IfTargetExists;
using qel::LockFile;
using qel::LockFileFault;
using Step = LockFileFault::Step;

std::wstring Extended(const std::string& path) {
  return L"\\\\?\\" + std::wstring(path.begin(), path.end());
}

// Through the wide calls, so that long paths read too ("<none>" for no file).
std::string Content(const std::string& path) {
  HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<none>";
  std::string bytes;
  char chunk[4096];
  // ReadFile reports the end of the file as success with 0 bytes, hence the test of got in the
  // loop. A read error ends the loop too and leaves the bytes read so far.
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

// The names in folder other than "." and "..".
std::vector<std::string> Names(const std::string& folder) {
  // folder must end in a backslash, since the wildcard is appended directly. The order is whatever
  // the file system gives, so callers compare a single name or just the number of names.
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((Extended(folder) + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.emplace_back(name.begin(), name.end());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

class LockFileTest : public testing::Test {
 protected:
  LockFileTest() : folder_("lockfile") {}
  std::string Path(const std::string& name) const { return folder_ / name; }
  void Put(const std::string& name, const std::string& content) { folder_.Write(name, content); }

  // GoogleTest builds a new fixture for each test. The exact listings below hold only if this
  // folder starts out empty.
  testing_support::StationFolder folder_;
};

TEST_F(LockFileTest, AWrittenFileStandsWholeAndNothingStaysBeside) {
  for (const char* before : {"", "old content"}) {
    SCOPED_TRACE(*before ? "replacing a file" : "a new file");
    // The second pass overwrites the "new" left by the first. The longer old text matters: three
    // bytes written over it in place, without cutting the file, would read "new content".
    if (*before) Put("target.txt", before);
    LockFileFault fault;
    ASSERT_TRUE(qel::WriteFileWhole(Path("target.txt").c_str(), "new", 3, IfTargetExists::Replace, &fault));
    EXPECT_EQ(Step::None, fault.step);
    EXPECT_EQ("new", Content(Path("target.txt")));
    EXPECT_EQ(std::vector<std::string>{"target.txt"}, Names(folder_.Path()));
  }
}

TEST_F(LockFileTest, UntilCommittedTheTargetIsTheOldFileAndTheBesideFileIsTheTargetsNamePlusASuffix) {
  Put("target.txt", "old");
  {
    // Both writers are open on one target in one process, so the process id cannot tell their
    // beside files apart; the part after the "-" has to.
    LockFile first(Path("target.txt").c_str()), second(Path("target.txt").c_str());
    ASSERT_TRUE(first.Open() && second.Open());
    EXPECT_NE(first.BesideName(), second.BesideName()) << "writers side by side never share a file";
    const std::string prefix = Path("target.txt.") + std::to_string(GetCurrentProcessId()) + "-";
    EXPECT_EQ(prefix, first.BesideName().substr(0, prefix.size()));
    EXPECT_EQ(".tmp", first.BesideName().substr(first.BesideName().size() - 4));
    ASSERT_TRUE(first.Write("new", 3));
    EXPECT_EQ("old", Content(Path("target.txt")));
    // The target plus one beside file for each open writer.
    EXPECT_EQ(3u, Names(folder_.Path()).size());
  }  // neither committed
  // Leaving the scope destroyed both writers without a Commit, which must remove their beside
  // files, including the one already written to.
  EXPECT_EQ("old", Content(Path("target.txt")));
  EXPECT_EQ(std::vector<std::string>{"target.txt"}, Names(folder_.Path()));
}

TEST_F(LockFileTest, KeepLeavesAnExistingTargetAndMakesAMissingOne) {
  Put("there.txt", "old");
  LockFileFault fault;
  EXPECT_FALSE(qel::WriteFileWhole(Path("there.txt").c_str(), "new", 3, IfTargetExists::Keep, &fault));
  // The refusal is expected from the rename itself, not from an earlier look at the target.
  EXPECT_EQ(Step::Rename, fault.step);
  EXPECT_TRUE(fault.windowsError == ERROR_ALREADY_EXISTS || fault.windowsError == ERROR_FILE_EXISTS)
      << fault.windowsError;
  EXPECT_EQ("old", Content(Path("there.txt")));
  EXPECT_TRUE(qel::WriteFileWhole(Path("new.txt").c_str(), "new", 3, IfTargetExists::Keep));
  EXPECT_EQ("new", Content(Path("new.txt")));
  // Just there.txt and new.txt: the refused write left no beside file.
  EXPECT_EQ(2u, Names(folder_.Path()).size());
}

// Each step that can fail, with what stands afterwards.
TEST_F(LockFileTest, AFailureNamesItsStepAndLeavesTheTargetAsItWas) {
  ASSERT_TRUE(CreateDirectoryA(Path("a folder").c_str(), nullptr));
  struct Case {
    const char* label;
    std::string target;
    Step step;
  } cases[] = {
      {"no such folder", Path("missing\\target.txt"), Step::Create},
      {"a folder in the target's place", Path("a folder"), Step::Rename},
      {"no path at all", "", Step::Path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new fault for each case, so that a step reported by the previous one cannot satisfy the
    // check.
    LockFileFault fault;
    EXPECT_FALSE(qel::WriteFileWhole(c.target.c_str(), "new", 3, IfTargetExists::Replace, &fault));
    EXPECT_EQ(c.step, fault.step);
    EXPECT_NE(std::string("?"), qel::Describe(fault.step));
  }
  // Checked after all three cases: no beside file is left, and the "missing" folder was not
  // created along the way.
  EXPECT_EQ(std::vector<std::string>{"a folder"}, Names(folder_.Path()));
  EXPECT_NE(0u, GetFileAttributesA(Path("a folder").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(LockFileTest, ACopyCarriesTheBytesAndTheLastWriteTimeButNotReadOnly) {
  std::string bytes(300 * 1024, '\0');
  // The pattern repeats every 251 bytes, a prime, so it does not line up with power-of-two chunks:
  // byte 0 is 0 but byte 4096 is 28672 % 251 = 58. A chunk lost, doubled or swapped therefore
  // shows.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
  Put("source.dll", bytes);
  const std::string source = Path("source.dll");
  HANDLE file = CreateFileA(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // A time far from the present, so a copy merely stamped with its moment of creation fails; both
  // halves are non-zero and both are compared.
  FILETIME old = {0x12345600, 0x01D00000};  // 2014
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
  CloseHandle(file);
  ASSERT_TRUE(SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY));

  ASSERT_TRUE(qel::CopyFileWhole(source.c_str(), Path("copy.dll").c_str()));
  EXPECT_EQ(bytes, Content(Path("copy.dll")));
  WIN32_FILE_ATTRIBUTE_DATA copy;
  ASSERT_TRUE(GetFileAttributesExA(Path("copy.dll").c_str(), GetFileExInfoStandard, &copy));
  EXPECT_EQ(old.dwLowDateTime, copy.ftLastWriteTime.dwLowDateTime);
  EXPECT_EQ(old.dwHighDateTime, copy.ftLastWriteTime.dwHighDateTime);
  EXPECT_EQ(0u, copy.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  // DeleteFile refuses a read-only file, so the attribute has to go before the source can be
  // removed.
  SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(LockFileTest, ACopyOfAMissingSourceLeavesTheTargetAsItWas) {
  Put("target.dll", "old");
  LockFileFault fault;
  EXPECT_FALSE(qel::CopyFileWhole(Path("missing.dll").c_str(), Path("target.dll").c_str(),
                                  IfTargetExists::Replace, &fault));
  // A source that cannot be opened counts as the Read step, with the error of that open.
  EXPECT_EQ(Step::Read, fault.step);
  EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), fault.windowsError);
  EXPECT_EQ("old", Content(Path("target.dll")));
  EXPECT_EQ(std::vector<std::string>{"target.dll"}, Names(folder_.Path()));
}

// A name with no room for the suffix within a folder entry's 255 characters: the beside
// file's name is cut, still in the same folder, and the target gets its whole name.
TEST_F(LockFileTest, ATargetNameOf250CharactersIsWritten) {
  // 246 + 4 = 250 characters. The usual suffix needs at least 7 more (".", one digit of the
  // process id, "-", ".tmp"), which makes 257 and passes 255.
  const std::string name = std::string(246, 'n') + ".dll";
  LockFile file(Path(name).c_str());
  ASSERT_TRUE(file.Open()) << file.Fault().windowsError;
  EXPECT_EQ(folder_.Path(), file.BesideName().substr(0, folder_.Path().size()));
  EXPECT_LE(file.BesideName().size() - folder_.Path().size(), 255u);
  ASSERT_TRUE(file.Write("new", 3) && file.Commit());
  EXPECT_EQ("new", Content(Path(name)));
  EXPECT_EQ(std::vector<std::string>{name}, Names(folder_.Path()));
  DeleteFileW(Extended(Path(name)).c_str());
}

// Folders that the narrow calls cannot reach: one where the target just fits under 260
// characters (a beside name longer than the target's no longer would) and one past it.
TEST_F(LockFileTest, WritesAndCopiesIntoFoldersPastTheNarrowLimit) {
  Put("source.dll", "released");
  // With "lib.dll" the first target is 257 characters long, and a suffix of 7 or more takes its
  // beside file to at least 264.
  for (size_t length : {size_t(250), size_t(400)}) {
    SCOPED_TRACE(std::to_string(length) + " characters");
    std::string folder = folder_.Path();
    std::vector<std::string> made;
    while (folder.size() < length) {
      // The 1 is kept for the backslash, and 200 stays below the 255 characters that one name may
      // have. From a start of 60 characters, 400 is reached as 60 + 201 = 261, then 138 + 1 more.
      const size_t part = std::min<size_t>(200, length - folder.size() - 1);
      folder += std::string(part, char('a' + made.size())) + "\\";
      // CreateDirectoryW makes one level at a time, so each folder must exist before the next is
      // added to it.
      ASSERT_TRUE(CreateDirectoryW(Extended(folder).c_str(), nullptr)) << GetLastError();
      made.push_back(folder);
    }
    ASSERT_EQ(length, folder.size());
    const std::string target = folder + "lib.dll";
    ASSERT_TRUE(qel::CopyFileWhole(Path("source.dll").c_str(), target.c_str()));
    // Replaces the copy just made, so both the creation and the replacement of a target are tried
    // at this length.
    ASSERT_TRUE(qel::WriteFileWhole(target.c_str(), "newer", 5));
    EXPECT_EQ("newer", Content(target));
    EXPECT_EQ(std::vector<std::string>{"lib.dll"}, Names(folder));
    DeleteFileW(Extended(target).c_str());
    // RemoveDirectoryW takes only empty folders: the file goes first, then the folders from the
    // deepest up.
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(Extended(*it).c_str());
  }
}

}  // namespace
