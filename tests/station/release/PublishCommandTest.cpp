// qelstation publish and rollback on a released folder of their own: what they refuse,
// naming what and where, with the folder left as it was; all files or none; a forced
// release and a rollback as the log and the history keep them.
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>

#include "ReleaseDesk.h"
#include "WindowsHandles.h"

using testing_support::BinDirectory;
using testing_support::SameBytes;
using testing_support::ChildResult;
using testing_support::FileExists;
using testing_support::HasLine;
using testing_support::Lines;
using testing_support::PluginFixture;
using testing_support::ReleaseDesk;
using testing_support::ReleaseFixture;
using testing_support::ReleasedStation;
using testing_support::Snapshot;

namespace {

// The expected messages and history paths below spell these versions out, so a change here must be
// made there too. kOld has to order before kNew.
const std::string kOld = "1.0.0.0", kNew = "1.1.0.0";

// Looks anywhere in the output, for messages whose rest varies, such as the Windows error text
// after a path.
bool Mentions(const ChildResult& result, const std::string& text) {
  return result.output.find(text) != std::string::npos;
}

// Opens an existing file and never creates one. The share mode is the point: as long as the handle
// lives, it limits what the tool, another process, can do with the file.
qel::UniqueFile Open(const std::string& path, DWORD access, DWORD share) {
  return qel::UniqueFile(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
}

// A release that must be refused: what the desk holds, what is published, what is said.
struct Refusal {
  // Becomes part of the desk's name and, with its dashes replaced, of the test's name, so each
  // refusal needs its own.
  const char* name;
  // Prepares the desk (the released folder holds acme.dll 1.1.0.0); may return a handle
  // that stays open while the tool runs.
  std::function<qel::UniqueFile(ReleaseDesk&)> prepare;
  // Anything but the two placeholders is passed on as it stands.
  std::vector<std::string> arguments;  // "%new", "%old": the fixture acme.dll of that version
  std::string said;                    // a part of the tool's fault
};

// Without this GoogleTest would describe a failing case by the raw bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class PublishRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(PublishRefuses, NamingWhatAndWhereAndLeavingTheReleasedFolderAsItWas) {
  const Refusal& refusal = GetParam();
  ReleaseDesk desk(std::string("refuse-") + refusal.name);
  desk.Place(ReleaseFixture(kNew, "acme.dll"));
  desk.Copy(ReleaseFixture(kOld, "acme.dll"), "acme.dll");
  // Comes after both copies are in place, since a case may lock or mark one of them. The handle is
  // held in this scope so that the lock lasts through the run of the tool.
  qel::UniqueFile held = refusal.prepare(desk);
  std::vector<std::string> arguments;
  for (const std::string& argument : refusal.arguments) {
    // "%old" is the desk's own copy, which a case can lock without touching the fixture; "%new" is
    // the fixture itself.
    arguments.push_back(argument == "%old" ? desk / "acme.dll"
                                           : argument == "%new" ? ReleaseFixture(kNew, "acme.dll") : argument);
  }
  const ChildResult result = desk.Publish(arguments);
  // Closed before the files are compared: a handle open for writing makes a reader fail that does
  // not share write access.
  held.reset();
  // Undoes the mark of the read-only case, as Windows refuses to delete or overwrite a read-only
  // file. It runs before the checks, so a failed one does not leave the mark behind.
  SetFileAttributesA((desk.Released() + "acme.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  EXPECT_TRUE(Mentions(result, refusal.said)) << "expected: " << refusal.said << "\n" << result.output;
  EXPECT_TRUE(Mentions(result, "nothing was released")) << result.output;
  EXPECT_TRUE(SameBytes(desk.Released() + "acme.dll", ReleaseFixture(kNew, "acme.dll")));
  EXPECT_FALSE(FileExists(desk.Released() + "history\\acme.dll\\releases.log")) << "nothing logged";
}

// For cases that need no preparation. The empty handle holds no file, so resetting it later does
// nothing.
qel::UniqueFile Nothing(ReleaseDesk&) { return qel::UniqueFile(); }

INSTANTIATE_TEST_SUITE_P(
    Refusals, PublishRefuses,
    ::testing::Values(
        Refusal{"older", Nothing, {"%old"}, "is 1.0.0.0, older than the released copy '"},
        Refusal{"same", Nothing, {"%new"}, "is 1.1.0.0, the same version as the released copy '"},
        Refusal{"unversioned",
                [](ReleaseDesk& desk) {
                  desk.Copy(PluginFixture("unversioned"), "unversioned.dll");
                  return qel::UniqueFile();
                },
                {"unversioned.dll"},
                "has no version information: the line orders releases by version"},
        Refusal{"failing-check",
                [](ReleaseDesk& desk) {
                  // The bytes are those of a plug-in that can be released as acme.dll, so the
                  // file's name is all that can make check-plugin fail.
                  desk.Copy(ReleaseFixture(kNew, "acme.dll"), "renamed.dll");
                  return qel::UniqueFile();
                },
                {"renamed.dll"},
                "'renamed.dll' did not pass check-plugin (above)"},
        Refusal{"read-only-copy",
                [](ReleaseDesk& desk) {
                  // --force overrides the order of versions, not this mark: the tool must refuse
                  // and leave the attribute to the user.
                  SetFileAttributesA((desk.Released() + "acme.dll").c_str(), FILE_ATTRIBUTE_READONLY);
                  return qel::UniqueFile();
                },
                {"%old", "--force"},
                "acme.dll' is marked read-only: clear the attribute"},
        Refusal{"released-copy-being-written",
                [](ReleaseDesk& desk) {
                  // Others may still read under this share mode, but an open that does not in turn
                  // allow writers fails with error 32, a sharing violation. The tool must take
                  // that as a copy still in progress.
                  return Open(desk.Released() + "acme.dll", GENERIC_WRITE, FILE_SHARE_READ);
                },
                {"%old", "--force"},
                "acme.dll' is still being written by another program (Windows error 32"},
        Refusal{"source-being-written",
                [](ReleaseDesk& desk) { return Open(desk / "acme.dll", GENERIC_WRITE, FILE_SHARE_READ); },
                {"%old", "--force"},
                "acme.dll' is still being written by another program (Windows error 32"},
        Refusal{"history-in-the-way",
                [](ReleaseDesk& desk) {
                  // A plain file takes the name the tool needs for a folder, so the folder cannot
                  // be made.
                  desk.Write("Released\\history", "a file where the history folder goes\n");
                  return qel::UniqueFile();
                },
                {"%old", "--force"},
                "cannot make the history folder '"},
        Refusal{"unreachable-share", Nothing, {"%old", "--released", "\\\\no-such-server\\line\\Released"},
                "cannot reach the released folder '\\\\no-such-server\\line\\Released\\' (Windows error"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
      // "read-only-copy" becomes "read_only_copy".
      std::string name = info.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

// Two files go out in one release, and the second cannot be replaced. By then acme.dll has been,
// so the tool must undo a finished step, not merely stop.
TEST(PublishCommand, PutsBackWhatItRenamedWhenALaterRenameFails) {
  ReleaseDesk desk("publish-all-or-none");
  desk.Place(ReleaseFixture(kOld, "acme.dll"));
  desk.Place(ReleaseFixture(kOld, "device.dll"));
  // A reader that does not let the file be replaced: the second rename fails.
  qel::UniqueFile reader = Open(desk.Released() + "device.dll", GENERIC_READ, FILE_SHARE_READ);
  // Without the lock the release would succeed and the checks below would fail for a misleading
  // reason, so the test stops here.
  ASSERT_TRUE(bool(reader));
  const ChildResult result =
      desk.Publish({ReleaseFixture(kNew, "acme.dll"), "--device", ReleaseFixture(kNew, "device.dll")});
  // The tool has ended, so the lock has done its work; the comparison of device.dll below must not
  // depend on it.
  reader.reset();
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  EXPECT_TRUE(HasLine(result, "  acme.dll: put back as it was")) << result.output;
  EXPECT_TRUE(Mentions(result, "cannot put 'device.dll' in place in '" + desk.Released() + "'")) << result.output;
  EXPECT_TRUE(Mentions(result, "; nothing was released")) << result.output;
  EXPECT_TRUE(SameBytes(desk.Released() + "acme.dll", ReleaseFixture(kOld, "acme.dll")));
  EXPECT_TRUE(SameBytes(desk.Released() + "device.dll", ReleaseFixture(kOld, "device.dll")));
  // The undone rename must leave no trace in the log either, or history would list a release that
  // did not last.
  EXPECT_FALSE(FileExists(desk.Released() + "history\\acme.dll\\releases.log"));
}

TEST(PublishCommand, ForcedReleaseIsLoggedAndTheReplacedCopyKept) {
  ReleaseDesk desk("publish-forced");
  desk.Place(ReleaseFixture(kNew, "acme.dll"));
  const ChildResult forced = desk.Publish({ReleaseFixture(kOld, "acme.dll"), "--force"});
  ASSERT_EQ(forced.exitCode, 0u) << forced.output;
  EXPECT_TRUE(HasLine(forced, ReleaseFixture(kOld, "acme.dll") +
                                  ": 1.0.0.0 is older than the released copy's 1.1.0.0; released anyway (--force)"))
      << forced.output;
  const std::string kept = desk.Released() + "history\\acme.dll\\1.1.0.0\\acme.dll";
  EXPECT_TRUE(HasLine(forced, "  acme.dll: 1.0.0.0 in place of 1.1.0.0 (kept as '" + kept + "')")) << forced.output;
  EXPECT_TRUE(SameBytes(kept, ReleaseFixture(kNew, "acme.dll")));
  EXPECT_TRUE(SameBytes(desk.Released() + "acme.dll", ReleaseFixture(kOld, "acme.dll")));

  // The default rollback puts back what the forced release replaced.
  const ChildResult back = desk.Run({"rollback", "acme.dll", "--released", desk.Released()});
  ASSERT_EQ(back.exitCode, 0u) << back.output;
  EXPECT_TRUE(SameBytes(desk.Released() + "acme.dll", ReleaseFixture(kNew, "acme.dll")));
  const ChildResult history = desk.Run({"history", "acme.dll", "--released", desk.Released()});
  ASSERT_EQ(history.exitCode, 0u) << history.output;
  const std::vector<std::string> lines = Lines(history.output);
  ASSERT_GE(lines.size(), 6u) << history.output;
  // A log entry gives the kind, the version put in place and the version it replaced. The rollback
  // is logged as a release of its own, so its two versions are those of the forced entry swapped.
  EXPECT_NE(history.output.find(" forced   1.0.0.0      replaced 1.1.0.0  by "), std::string::npos)
      << history.output;
  EXPECT_NE(history.output.find(" rollback 1.1.0.0      replaced 1.0.0.0  by "), std::string::npos)
      << history.output;
}

TEST(RollbackCommand, NamesTheKeptVersionsWhenTheOneAskedForIsNotKept) {
  ReleaseDesk desk("rollback-unknown");
  desk.Place(ReleaseFixture(kOld, "acme.dll"));
  ASSERT_EQ(desk.Publish({ReleaseFixture(kNew, "acme.dll")}).exitCode, 0u);
  const ChildResult result = desk.Run({"rollback", "acme.dll", "0.9.0.0", "--released", desk.Released()});
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  EXPECT_TRUE(HasLine(result, "qelstation: no copy of acme.dll 0.9.0.0 is kept in '" + desk.Released() +
                                  "history\\acme.dll\\'; kept: 1.0.0.0"))
      << result.output;
  EXPECT_TRUE(SameBytes(desk.Released() + "acme.dll", ReleaseFixture(kNew, "acme.dll")));

  const ChildResult back = desk.Run({"rollback", "acme.dll", "--released", desk.Released(), "--json"});
  EXPECT_EQ(back.exitCode, 0u) << back.output;
  // With exceptions off, bad JSON gives a discarded value, so the next line can fail with the
  // tool's output. The whole output is parsed, so any extra text around the document fails too.
  const nlohmann::json document = nlohmann::json::parse(back.output, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << back.output;
  EXPECT_EQ(document["release"]["done"], true);
  EXPECT_EQ(document["release"]["files"][0]["kind"], "rollback");
  EXPECT_EQ(document["release"]["files"][0]["replaced"], "1.1.0.0");
  EXPECT_EQ(document["release"]["files"][0]["kept_as"], desk.Released() + "history\\acme.dll\\1.1.0.0\\acme.dll");
  EXPECT_TRUE(SameBytes(desk.Released() + "acme.dll", ReleaseFixture(kOld, "acme.dll")));
}

// Run from a station with no --released, the commands work on the folder its qel_dev.rsc
// names, and write nothing into the station but into that folder.
TEST(ReleaseCommands, RunInAStationWriteIntoItsReleasedFolderAndNowhereElseInIt) {
  ReleasedStation station("release-in-station", "");
  const std::string released = station / "Released\\";
  testing_support::FileStamps before, after;
  // Taken before the first command, as the reference for everything outside the released folder.
  Snapshot(station.Path(), &before);
  const std::vector<std::vector<std::string>> commands = {
      {"publish", ReleaseFixture(kOld, "acme.dll")},
      {"publish", ReleaseFixture(kNew, "acme.dll"), "--json"},
      {"history", "acme.dll"},
      {"rollback", "acme.dll"},
  };
  for (const std::vector<std::string>& command : commands) {
    const ChildResult result = station.Run(command);
    EXPECT_EQ(result.exitCode, 0u) << command[0] << "\n" << result.output;
  }
  EXPECT_TRUE(SameBytes(released + "acme.dll", ReleaseFixture(kOld, "acme.dll")));
  EXPECT_TRUE(SameBytes(released + "history\\acme.dll\\1.1.0.0\\acme.dll", ReleaseFixture(kNew, "acme.dll")));
  Snapshot(station.Path(), &after);
  // Drops the entries under the released folder from both snapshots, so files that were there
  // beforehand do not count either. What is left must match exactly, which shows files added,
  // removed or changed elsewhere in the station.
  for (testing_support::FileStamps* stamps : {&before, &after}) {
    for (auto entry = stamps->begin(); entry != stamps->end();) {
      // erase returns the entry after the one removed, so the loop goes on without using an
      // iterator that is no longer valid.
      entry = entry->first.compare(0, released.size(), released) == 0 ? stamps->erase(entry) : std::next(entry);
    }
  }
  EXPECT_EQ(before, after) << "written into the station outside its released folder";
}

// The page is UTF-8 as it says, whatever code page the station folders are named in.
TEST(SurveyCommand, PageNamesAStationInUtf8) {
  const wchar_t wideName[] = L"Pr\u00fcfplatz";
  char name[64];
  BOOL lost = FALSE;
  // The folder's name is passed in the ANSI code page, which may lack this letter. Windows then
  // puts a default character in its place and sets lost, and the test would be looking for a name
  // it never passed.
  if (WideCharToMultiByte(CP_ACP, 0, wideName, -1, name, sizeof name, nullptr, &lost) == 0 || lost) {
    GTEST_SKIP() << "the ANSI code page has no u with diaeresis";
  }
  ReleaseDesk desk("survey-utf8");
  const ChildResult result = desk.Run({"survey", desk / name, "--html", desk / "survey.html"});
  // No folder of that name was made, so the survey reports a failure, yet it must still write the
  // page with the station in it.
  EXPECT_EQ(result.exitCode, 2u) << "the station cannot be reached\n" << result.output;
  const std::string page = testing_support::Bytes(desk / "survey.html");
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // f of "fplatz" would become part of \xBC.
  EXPECT_NE(page.find("Pr\xC3\xBC" "fplatz"), std::string::npos) << page;
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
}

// publish, history and rollback name a released folder they cannot read, and where.
TEST(ReleaseCommands, NameAReleasedFolderTheyCannotRead) {
  ReleaseDesk desk("release-unreadable-folder");
  desk.Write("a-file", "not a folder\n");
  // Two ways for a folder to be unreadable: a server that does not answer, and a path that leads
  // to a file. Both messages show the path with a closing backslash that the argument lacks, so
  // the tool adds it before it reports.
  const struct {
    std::string folder, said;
  } folders[] = {
      {"\\\\no-such-server\\line\\Released",
       "qelstation: cannot reach the released folder '\\\\no-such-server\\line\\Released\\' (Windows error"},
      {desk / "a-file", "qelstation: the released folder '" + desk / "a-file\\' is a file, not a folder"},
  };
  for (const auto& folder : folders) {
    for (const std::string& command : {"history", "rollback", "publish"}) {
      // publish takes the path of a file to release, the other two the name of a released one. The
      // file given is good, so the folder is the only thing left to complain about.
      const std::string file = command == "publish" ? ReleaseFixture(kNew, "acme.dll") : "acme.dll";
      const ChildResult result = desk.Run({command, file, "--released", folder.folder});
      EXPECT_EQ(result.exitCode, 2u) << command << "\n" << result.output;
      EXPECT_TRUE(Mentions(result, folder.said)) << command << ": expected " << folder.said << "\n" << result.output;
    }
  }
}

}  // namespace
