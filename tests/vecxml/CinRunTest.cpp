// CINRun called through the routine table with the substitute host's handles: whole
// documents byte for byte, the temporary file, incoming errors, file errors, failed
// write-backs and concurrent runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DocumentCases.h"
#include "HostFixture.h"
#include "LVHost.h"
#include "Thread.h"
#include "VecxmlModule.h"

namespace {

using namespace vecxml_testing;
using testing_support::StationFolder;

// One run's arguments as plain C++ values. Run turns them into host handles and afterwards
// compares the handles with these values again. Each entry of order names a row of values, counted
// from 0. There may be fewer names than rows, as the concurrent test has.
struct Inputs {
  Rows values;
  std::vector<std::string> names;
  std::vector<int32_t> order;
  std::string trailer;
};

// Rows of different lengths, two and three values, so a run that took one length for both would
// show. The order is valid; the order-error test replaces just that member.
const Inputs kSmall = {{{"1", "2"}, {"a", "b", "c"}}, {"x", "y"}, {0, 1}, ""};

// Built from the same kSmall that the tests pass to Run, so a change of kSmall keeps input and
// expected document in step.
std::string SmallDocument() {
  return ReferenceDocument(kSmall.values, kSmall.names, kSmall.order, kSmall.trailer);
}

// The whole file, or "<missing>".
std::string ReadFile(const std::string& path) {
  // Binary mode, since text mode would turn CR LF into LF and hide a wrong line end from the byte
  // comparisons.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "<missing>";
  std::string bytes;
  char block[65536];
  // The last block is usually short, so the count that was read is appended, not the block size.
  for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The result ends in a backslash, so names are appended directly. GetTempPathA looks at TMP and
// then TEMP on every call, which is how a TempFolderOverride takes effect here.
std::string TempFolder() {
  char folder[MAX_PATH + 1];
  DWORD length = GetTempPathA(MAX_PATH, folder);
  return std::string(folder, length);
}

// The HWT*.tmp files in the temporary folder.
std::set<std::string> TempFiles() {
  std::set<std::string> files;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((TempFolder() + "HWT*.tmp").c_str(), &entry);
  // No match is reported as an invalid handle, so an empty folder gives an empty set.
  if (search == INVALID_HANDLE_VALUE) return files;
  // The search has already delivered its first entry, hence the test at the end. cFileName carries
  // no folder, so it is put in front again.
  do files.insert(TempFolder() + entry.cFileName);
  while (FindNextFileA(search, &entry));
  FindClose(search);
  return files;
}

// The one file made since before; every new one is removed.
std::string TakeNewTempFile(const std::set<std::string>& before, std::string* content) {
  std::string made;
  int count = 0;
  // Works on the difference to a listing taken before the run, so files that were already there
  // neither count nor get deleted. With no new file, content keeps what the caller put in it.
  for (const std::string& file : TempFiles()) {
    if (before.count(file) != 0) continue;
    ++count;
    made = file;
    *content = ReadFile(file);
    DeleteFileA(file.c_str());
  }
  // Two new files give "<2 new files>". That can equal no path, so the caller's comparison fails
  // and shows the count.
  return count == 1 ? made : "<" + std::to_string(count) + " new files>";
}

// The system's temporary folder, for this process only, set to path by TMP and TEMP.
class TempFolderOverride {
 public:
  explicit TempFolderOverride(const std::string& path) {
    for (int i = 0; i < 2; ++i) {
      char value[MAX_PATH] = "";
      // Zero stands for a variable without a value. It is remembered apart from the text, so that
      // the destructor can remove the variable again instead of giving it an empty value.
      had_[i] = GetEnvironmentVariableA(kNames[i], value, MAX_PATH) != 0;
      old_[i] = value;
      SetEnvironmentVariableA(kNames[i], path.c_str());
    }
  }
  // A null value deletes the variable. Overrides nest: one made inside a test puts back the
  // fixture's folder, and the fixture's own puts back the original, so they must end in reverse
  // order of their making.
  ~TempFolderOverride() {
    for (int i = 0; i < 2; ++i) SetEnvironmentVariableA(kNames[i], had_[i] ? old_[i].c_str() : nullptr);
  }
  TempFolderOverride(const TempFolderOverride&) = delete;
  TempFolderOverride& operator=(const TempFolderOverride&) = delete;

 private:
  // Both are set because TMP wins over TEMP: changing TEMP alone would do nothing where TMP
  // exists.
  static constexpr const char* kNames[2] = {"TMP", "TEMP"};
  bool had_[2];
  std::string old_[2];
};

// Gives each test the run routine, a station folder of its own and a temporary folder inside it.
// The base class compares the live handles before and after, so a test must free each path and
// cluster it makes.
class CinRunTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    run_ = module_.Get<RunRoutine>(qel::kCinRun);
    ASSERT_NE(run_, nullptr) << "vecxml.dll or its run routine not found";
    // Temporary files of tests running side by side must not meet.
    CreateDirectoryA(temp_.c_str(), nullptr);
    // The environment is changed only after the folder has been created, and the next check proves
    // that the system really reports it.
    tempOverride_.reset(new TempFolderOverride(temp_));
    ASSERT_EQ(TempFolder(), temp_);
    // Last, so that the base class counts the live handles and clears the call log after the
    // module has been loaded.
    HostFixture::SetUp();
  }
  // The handle check comes first, then the environment is restored. The folder itself goes later,
  // when folder_ is destroyed, together with temporary files a test left in it.
  void TearDown() override {
    HostFixture::TearDown();
    tempOverride_.reset();
  }

  // Runs CINRun on handles made for inputs and disposes of them afterwards, checking
  // that the run left them as they were. path and cluster belong to the caller.
  MgErr Run(LV_ErrorCluster* cluster, LStr** path, const Inputs& inputs) {
    LV_stringArray** names = lvhost::NewStringArray(inputs.names);
    LV_stringArrayArray** values = lvhost::NewStringTable(inputs.values);
    // long has 32 bits on Windows, so the copy changes no value; it only gives the element type
    // that the host's array helpers are used with here.
    std::vector<long> order(inputs.order.begin(), inputs.order.end());
    LV_int32Array** orderHandle = lvhost::NewArray<LV_int32Array>(LVTypeInt32, order);
    LStr** trailer = lvhost::NewString(inputs.trailer);
    MgErr result = run_(cluster, path, names, values, orderHandle, trailer);
    EXPECT_EQ(lvhost::ReadStringArray(names), inputs.names);
    EXPECT_EQ(lvhost::ReadStringTable(values), inputs.values);
    EXPECT_EQ(lvhost::ReadArray<long>(orderHandle), order);
    EXPECT_EQ(lvhost::ReadString(trailer), inputs.trailer);
    // Handles made in this method are freed in it, whatever the run returned, so the fixture's
    // count stays balanced.
    lvhost::Free(names, 1);
    lvhost::Free(values, 2);
    lvhost::Free(orderHandle);
    lvhost::Free(trailer);
    return result;
  }

  // A run into a file of the test's folder, with a clean cluster; the file's bytes.
  std::string RunToFile(const Inputs& inputs, MgErr* result, LV_ErrorCluster* cluster) {
    // The name is fixed, but the folder belongs to this test alone, so tests running side by side
    // do not overwrite each other's file.
    const std::string file = folder_ / "out.xml";
    LStr** path = lvhost::NewString(file);
    *result = Run(cluster, path, inputs);
    EXPECT_EQ(lvhost::ReadString(path), file) << "a given path is used unchanged";
    lvhost::Free(path);
    return ReadFile(file);
  }

  // A run that asks for a temporary file and cannot have one: the opening error, and the
  // path string stays empty.
  void ExpectNoTempFileCanBeOpened() {
    LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
    LStr** path = lvhost::NewString("");
    // The result is 0 although the run failed: file errors travel in the cluster, and a nonzero
    // result is seen only when a write-back through the memory manager fails.
    EXPECT_EQ(Run(&cluster, path, kSmall), 0);
    ExpectCluster(cluster, true, 42, "Error Opening XML Temp file");
    EXPECT_EQ(lvhost::ReadString(path), "");
    lvhost::Free(path);
    lvhost::FreeCluster(cluster);
  }

  void ExpectCluster(const LV_ErrorCluster& cluster, bool status, int32_t code,
                     const std::string& source) {
    EXPECT_EQ(cluster.status, status ? 1 : 0);
    EXPECT_EQ(cluster.code, code);
    EXPECT_EQ(lvhost::ReadString(cluster.source), source);
  }

  VecxmlModule module_;
  RunRoutine run_ = nullptr;
  StationFolder folder_{"vecxml"};
  // Initialised from folder_, so it must stay declared below it. The trailing backslash is needed
  // for SetUp's comparison with what GetTempPathA returns.
  const std::string temp_ = folder_ / "temp\\";
  std::unique_ptr<TempFolderOverride> tempOverride_;
};

class CinRunDocumentTest : public CinRunTest, public testing::WithParamInterface<DocumentCase> {};

TEST_P(CinRunDocumentTest, WritesTheExactDocument) {
  const DocumentCase& c = GetParam();
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
  MgErr result;
  // RunToFile fills result and cluster, so both are checked in statements of their own after this
  // one.
  EXPECT_EQ(RunToFile({c.values, c.names, c.order, c.trailer}, &result, &cluster), c.document);
  EXPECT_EQ(result, 0);
  ExpectCluster(cluster, false, 0, "");
  lvhost::FreeCluster(cluster);
}

INSTANTIATE_TEST_SUITE_P(Cases, CinRunDocumentTest, testing::ValuesIn(DocumentCases()),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name once, so a new case's name must keep to that.
                           return std::string(info.param.name);
                         });

TEST_F(CinRunTest, DocumentLongerThanTheWriteBlockIsExact) {
  LargeTable large;
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
  MgErr result;
  std::string written = RunToFile({large.values, large.names, large.order, large.trailer},
                                  &result, &cluster);
  EXPECT_EQ(result, 0);
  // Compared inside EXPECT_TRUE so that a failure prints the size and not two large documents.
  EXPECT_TRUE(written == large.Document()) << "the document differs; " << written.size()
                                           << " bytes written";
  lvhost::FreeCluster(cluster);
}

TEST_F(CinRunTest, EmptyPathMakesATempFileAndReturnsItsPath) {
  std::set<std::string> before = TempFiles();
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
  LStr** path = lvhost::NewString("");
  EXPECT_EQ(Run(&cluster, path, kSmall), 0);
  std::string content;
  std::string made = TakeNewTempFile(before, &content);
  EXPECT_EQ(lvhost::ReadString(path), made);
  // rfind with position 0 tests for a prefix: it can match only at the very start.
  EXPECT_EQ(made.rfind(TempFolder() + "HWT", 0), 0u) << made;
  EXPECT_EQ(made.substr(made.size() - 4), ".tmp");
  EXPECT_EQ(content, SmallDocument());
  ExpectCluster(cluster, false, 0, "");
  lvhost::Free(path);
  lvhost::FreeCluster(cluster);
}

TEST_F(CinRunTest, GivenPathIsNeverWrittenBack) {
  LStr** path = lvhost::NewString(folder_ / "given.xml");
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
  // Cleared after the path was made, so that its making cannot be mistaken for a change by the
  // run.
  lvhost::ClearCalls();
  EXPECT_EQ(Run(&cluster, path, kSmall), 0);
  for (const lvhost::Call& call : lvhost::Calls())
    EXPECT_NE(call.handle, static_cast<const void*>(path)) << "the path handle was changed";
  EXPECT_EQ(ReadFile(folder_ / "given.xml"), SmallDocument());
  lvhost::Free(path);
  lvhost::FreeCluster(cluster);
}

TEST_F(CinRunTest, IncomingErrorDoesNothing) {
  std::set<std::string> before = TempFiles();
  // Once with a path and once without, since the two would leave different traces: out.xml, or a
  // new temporary file.
  for (const std::string& file : {folder_ / "out.xml", std::string()}) {
    LStr** path = lvhost::NewString(file);
    LV_ErrorCluster cluster = lvhost::NewCluster(true, 5000, "earlier failure");
    LStr** source = cluster.source;
    lvhost::ClearCalls();
    EXPECT_EQ(Run(&cluster, path, kSmall), 0);
    // Run makes and frees its input handles after the log was cleared, so this also relies on
    // those helpers not being logged.
    EXPECT_TRUE(lvhost::Calls().empty()) << "the memory manager was called";
    ExpectCluster(cluster, true, 5000, "earlier failure");
    // The handle itself must be the same, not merely another one with equal text.
    EXPECT_EQ(cluster.source, source);
    EXPECT_EQ(lvhost::ReadString(path), file);
    lvhost::Free(path);
    lvhost::FreeCluster(cluster);
  }
  EXPECT_FALSE(Exists(folder_ / "out.xml"));
  EXPECT_EQ(TempFiles(), before) << "a temporary file was made";
}

TEST_F(CinRunTest, IncomingWarningGoesOutUnchanged) {
  // A code without status is a warning: the run goes ahead and must not reset the code to 0 on
  // success.
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 5001, "a warning");
  MgErr result;
  EXPECT_EQ(RunToFile(kSmall, &result, &cluster), SmallDocument());
  EXPECT_EQ(result, 0);
  ExpectCluster(cluster, false, 5001, "a warning");
  lvhost::FreeCluster(cluster);
}

struct FileErrorCase {
  const char* name;
  std::string path;
  const char* message;
};

TEST_F(CinRunTest, FileErrorsBecomeCode42) {
  // The second path works under Wine, where Z: is the Unix root: /dev/full can be opened, but
  // writes to it fail for lack of space. That reaches the writing error without filling a disk.
  const FileErrorCase cases[] = {
      {"folder missing", folder_ / "no such folder\\out.xml", "Error Opening XML Temp file"},
      {"every write fails", "Z:\\dev\\full", "Error Writing XML Temp file"},
  };
  for (const FileErrorCase& c : cases) {
    // Starts from a warning, to show that the error replaces the code and text already there.
    LV_ErrorCluster cluster = lvhost::NewCluster(false, 5001, "a warning");
    LStr** path = lvhost::NewString(c.path);
    EXPECT_EQ(Run(&cluster, path, kSmall), 0) << c.name;
    ExpectCluster(cluster, true, 42, c.message);
    lvhost::Free(path);
    lvhost::FreeCluster(cluster);
  }
}

TEST_F(CinRunTest, UnusableTempFolderGivesTheOpeningError) {
  // This folder is never created, and it replaces the fixture's only until the end of the test.
  TempFolderOverride missing(folder_ / "no temp\\");
  ExpectNoTempFileCanBeOpened();
}

// A temporary folder of 250 characters: no "HWTxxxx.tmp" name fits behind it. The system
// handed back such a name cut short and left a stray ".tmp" file; now no name is asked
// for, the run reports the opening error and leaves no file.
TEST_F(CinRunTest, TempFolderTooLongForANameIsTheOpeningErrorAndLeavesNoFile) {
  std::string folder = temp_;
  while (folder.size() < 250) folder += "long-folder-name\\";
  // Cut to 249 characters and closed with a backslash, the folder has exactly 250. An 11-character
  // name such as "HWTxxxx.tmp" would make 261, more than MAX_PATH's 260.
  folder.resize(249);
  folder += "\\";
  std::wstring wide(folder.begin(), folder.end());
  // Each backslash beyond temp_, which exists already, ends one level. Going left to right creates
  // every parent before its child.
  for (size_t at = temp_.size(); at < wide.size(); ++at) {
    if (wide[at] == L'\\') CreateDirectoryW((L"\\\\?\\" + wide.substr(0, at)).c_str(), nullptr);
  }
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((L"\\\\?\\" + wide).c_str()));
  {
    // The block ends the override before the checks below, so that TempFiles looks into the
    // fixture's folder again.
    TempFolderOverride longFolder(folder);
    ASSERT_EQ(TempFolder(), folder);
    ExpectNoTempFileCanBeOpened();
  }
  // Nothing anywhere below the test's temporary folder.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((L"\\\\?\\" + wide + L"*").c_str(), &found);
  int files = 0;
  if (search != INVALID_HANDLE_VALUE) {
    // "." and ".." turn up in the listing too; as directories they count 0.
    do files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(files, 0) << "a file was left in the long folder";
  EXPECT_TRUE(TempFiles().empty()) << "a file was left in the temporary folder";
  // The station folder's removal cannot reach this deep.
  for (size_t at = wide.size() - 1; at > temp_.size(); --at) {
    if (wide[at] == L'\\') RemoveDirectoryW((L"\\\\?\\" + wide.substr(0, at)).c_str());
  }
}

struct MemoryCase {
  const char* label;
  int freeKiB;   // address space left free for the run
  int valueMiB;  // the long value
  const char* expected;
  bool fileWritten;
};

// The long value is streamed from its handle: with a little memory free the document is
// whole; with none, the run ends with error 2 and no file, and the process lives on.
TEST(CinRunMemory, ALongValueIsStreamedAndAFullMemoryIsAnErrorNotTheEnd) {
  // 4 << 10 KiB are 4 MiB, a sixteenth of the 64 MiB value, so a run that made a full copy of the
  // value could not succeed.
  const MemoryCase cases[] = {
      {"a sixteenth of the value free", 4 << 10, 64, "result=0 status=0 code=0 source=''", true},
      {"nothing free", 0, 64,
       "result=0 status=1 code=2 source='Not enough memory to write the XML file'", false},
  };
  for (const MemoryCase& c : cases) {
    // The address space is used up in a child process, so that the test program keeps its own. The
    // handles live there too, which is why this test does without the fixture.
    StationFolder folder("vecxml-memory");
    folder.AddProgram(VECXML_MEMORY_CHILD);
    folder.Copy(testing_support::BinDirectory() + "vecxml.dll");
    const std::string file = folder / "out.xml";
    testing_support::ChildResult result = testing_support::RunChild(
        folder / VECXML_MEMORY_CHILD,
        {file, std::to_string(c.freeKiB), std::to_string(c.valueMiB)}, folder.Path(), 300000);
    EXPECT_TRUE(result.finished) << c.label;
    EXPECT_EQ(result.exitCode, 0u) << c.label << ": " << result.output;
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << c.label << ": " << result.output;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // Gives existence and size in one call, without reading a document of about 128 MiB.
    const bool exists = GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data) != 0;
    EXPECT_EQ(exists, c.fileWritten) << c.label;
    if (c.fileWritten) {
      // Two combinations, each with the long value (its line feeds doubled) and "a" or "b".
      const uint64_t value = (uint64_t(c.valueMiB) << 20) + uint64_t(c.valueMiB - 1);
      const uint64_t element = 16 + 7 + 27;
      // With element at 50 this is 10 + 67108981 + 56 + 11 = 67109058, so the whole file is
      // expected to have 8 + 2 * 67109058 + 9 = 134218133 bytes.
      const uint64_t combination = 10 + (element + 4 + value) + (element + 5 + 1) + 11;
      EXPECT_EQ((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow, 8 + 2 * combination + 9)
          << c.label;
    }
  }
}

struct OrderErrorCase {
  const char* name;
  std::vector<int32_t> order;
  const char* message;
};

// Nothing is read past the order array, and nothing is made or replaced.
TEST_F(CinRunTest, OrderWithoutARowForEveryPositionIsRejected) {
  const OrderErrorCase cases[] = {
      {"too short", {1}, "Vector order has 1 positions for 2 vectors"},
      {"no order", {}, "Vector order has 0 positions for 2 vectors"},
      {"row out of range", {0, 2}, "Vector order position 1 names row 2; the rows are 0 to 1"},
      {"negative row", {-1, 0}, "Vector order position 0 names row -1; the rows are 0 to 1"},
  };
  const std::string file = folder_ / "kept.xml";
  for (const OrderErrorCase& c : cases) {
    // Written anew for each case, so that one case's damage cannot show up in the next.
    folder_.Write("kept.xml", "earlier content");
    std::set<std::string> before = TempFiles();
    // The given path shows that an existing file is not replaced, the empty one that no temporary
    // file is made before the order is checked.
    for (const std::string& given : {file, std::string()}) {
      Inputs inputs = kSmall;
      inputs.order = c.order;
      LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
      LStr** path = lvhost::NewString(given);
      EXPECT_EQ(Run(&cluster, path, inputs), 0) << c.name;
      ExpectCluster(cluster, true, 1, c.message);
      EXPECT_EQ(lvhost::ReadString(path), given) << c.name;
      lvhost::Free(path);
      lvhost::FreeCluster(cluster);
    }
    EXPECT_EQ(ReadFile(file), "earlier content") << c.name;
    EXPECT_EQ(TempFiles(), before) << c.name;
  }
}

// The path's write-back is the run's first memory-manager call, the message's its last.
TEST_F(CinRunTest, FailedPathWriteBackStillWritesTheFileAndLeavesTheClusterAlone) {
  std::set<std::string> before = TempFiles();
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 5001, "a warning");
  LStr** source = cluster.source;
  LStr** path = lvhost::NewString("");
  // An empty path has to be written back, so the first resize that fails is the path's.
  lvhost::FailResize(1, 2);
  EXPECT_EQ(Run(&cluster, path, kSmall), 2);
  ExpectCluster(cluster, false, 5001, "a warning");
  EXPECT_EQ(cluster.source, source);
  EXPECT_EQ(lvhost::ReadString(path), "");
  std::string content;
  // The returned name is ignored, as the path was never handed back; the call fetches the content
  // and removes the file.
  TakeNewTempFile(before, &content);
  EXPECT_EQ(content, SmallDocument());
  lvhost::Free(path);
  lvhost::FreeCluster(cluster);
}

TEST_F(CinRunTest, FailedMessageWriteBackIsTheResult) {
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "old text");
  // A given path needs no write-back, so here the first resize is that of the error message.
  LStr** path = lvhost::NewString(folder_ / "no such folder\\out.xml");
  lvhost::FailResize(1, 2);
  EXPECT_EQ(Run(&cluster, path, kSmall), 2);
  // Status and code are set even though the text could not be replaced, so the caller still sees
  // an error.
  EXPECT_EQ(cluster.status, 1);
  EXPECT_EQ(cluster.code, 42);
  EXPECT_EQ(lvhost::ReadString(cluster.source), "old text") << "the failed resize changed it";
  lvhost::Free(path);
  lvhost::FreeCluster(cluster);
}

// Threads at once on different files give what one run alone gives. Two names for three
// rows make every run reach past the end of its names.
TEST_F(CinRunTest, ConcurrentRunsGiveTheSameBytesAsOneAtATime) {
  Inputs inputs;
  for (int r = 0; r < 3; ++r) {
    inputs.values.emplace_back();
    // Row 1, k 2 gives "102\nv": every value differs, so one that strayed into another place would
    // change the bytes, and each has a line feed to be handled.
    for (int k = 0; k < 12; ++k) inputs.values.back().push_back(std::to_string(r * 100 + k) + "\nv");
  }
  inputs.names = {"p", "q"};
  inputs.order = {2, 0, 1};
  inputs.trailer = "<t/>\n";
  const std::string expected =
      ReferenceDocument(inputs.values, inputs.names, inputs.order, inputs.trailer);

  const int kThreads = 8, kRunsEach = 4;
  // Starts at -1, so a run that never stored its result counts as failed.
  std::vector<MgErr> results(kThreads * kRunsEach, -1);
  std::vector<qel::Thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it. The rest is shared by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int k = 0; k < kRunsEach; ++k) {
        LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
        LStr** path = lvhost::NewString(folder_ / ("run" + std::to_string(t * kRunsEach + k) + ".xml"));
        // The OR is 0 only when both the result and the status are 0. Thread 3's run 2 uses slot
        // 14 and run14.xml; no two runs share either, so no lock is needed.
        results[size_t(t * kRunsEach + k)] = Run(&cluster, path, inputs) | cluster.status;
        lvhost::Free(path);
        lvhost::FreeCluster(cluster);
      }
    });
  }
  // Results and files are read only after every thread has ended.
  for (qel::Thread& thread : threads) thread.Join();
  for (int i = 0; i < kThreads * kRunsEach; ++i) {
    EXPECT_EQ(results[size_t(i)], 0) << "run " << i;
    EXPECT_TRUE(ReadFile(folder_ / ("run" + std::to_string(i) + ".xml")) == expected) << "run " << i;
  }
}

}  // namespace
