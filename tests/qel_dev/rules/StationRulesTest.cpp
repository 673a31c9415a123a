// The rules that qel_dev, the station tool and the tests share: library entries,
// trimming, the places of qel_dev.rsc, reading a code-interface module's header,
// quoting a child's command line, and the DLLs a module may import.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CinHeader.h"
#include "CommandLine.h"
#include "ControllerList.h"
#include "ImportRule.h"
#include "LibraryEntry.h"
#include "PathParts.h"
#include "ResourceFileSearch.h"
#include "Trimming.h"

namespace {

TEST(ImportRule, KnowsWindowsWithItsUniversalRuntimeAndTheCompilersRuntimeDlls) {
  using qel::ImportKind;
  const struct {
    const char* dll;
    ImportKind kind;
  } cases[] = {
      {"KERNEL32.dll", ImportKind::Windows},
      {"msvcrt.dll", ImportKind::Windows},
      {"ucrtbase.dll", ImportKind::Windows},  // Windows 10 and later
      {"api-ms-win-crt-runtime-l1-1-0.dll", ImportKind::Windows},
      {"API-MS-WIN-CORE-SYNCH-L1-2-0.DLL", ImportKind::Windows},
      {"api-ms-win", ImportKind::Other},  // a pattern's start alone is no name of it
      {"kernel32.dll.bak", ImportKind::Other},
      {"kernel32", ImportKind::Other},
      {"libstdc++-6.dll", ImportKind::CompilerRuntime},
      {"libgcc_s_dw2-1.dll", ImportKind::CompilerRuntime},
      {"LIBWINPTHREAD-1.DLL", ImportKind::CompilerRuntime},
      {"libc++.dll", ImportKind::CompilerRuntime},
      {"libunwind.dll", ImportKind::CompilerRuntime},
      {"vcruntime140_1.dll", ImportKind::CompilerRuntime},
      {"qel_dev.dll", ImportKind::Other},
      {"vendor.dll", ImportKind::Other},
      {"", ImportKind::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qel::KindOfImport(c.dll), c.kind) << c.dll;
  }
}

// Feeds the shared parsing and quoting helpers fixed inputs and compares their results exactly,
// without a station, a probe or files. The tests are independent of one another and can run in any
// order. Those with many inputs loop over a local table, while the header test changes one header
// step by step, so the order of its lines matters.
TEST(LibraryEntry, SplitsAtTheFirstBarDropsTheFolderAndTrimsBothParts) {
  struct Case {
    const char* entry;
    const char* file;
    const char* options;
  };
  const Case cases[] = {
      {"ctl.dll", "ctl.dll", ""},
      {"  ctl.dll \t", "ctl.dll", ""},
      {"ctl.dll|port=3", "ctl.dll", "port=3"},
      {" ctl.dll | port=3 | speed=9 ", "ctl.dll", "port=3 | speed=9"},
      {"C:\\Released\\ctl.dll|x", "ctl.dll", "x"},
      {"D:ctl.dll", "ctl.dll", ""},
      {"sub/dir\\ctl.dll", "ctl.dll", ""},
      {"|only options", "", "only options"},
      {"ctl.dll|", "ctl.dll", ""},
      {"a\\b|c\\d.dll", "b", "c\\d.dll"},  // the folder of the file part only
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // The rows share the same two expectations, so the entry is added to a failure's message to
    // tell which row failed.
    SCOPED_TRACE(c.entry);
    const qel::LibraryEntry split = qel::SplitLibraryEntry(c.entry);
    EXPECT_EQ(split.file, c.file);
    EXPECT_EQ(split.options, c.options);
  }
}

TEST(Trimming, RemovesSpacesTabsAndLineEndsAtBothEndsOnly) {
  EXPECT_EQ(qel::Trimmed(" \t\r\n a b \n\r\t "), "a b");
  EXPECT_EQ(qel::Trimmed(" \t\r\n"), "");
  EXPECT_EQ(qel::Trimmed("\va\v"), "\va\v") << "other control characters stay";
}

TEST(PathParts, TheFileNameFollowsTheDriveAndTheLastSeparator) {
  EXPECT_EQ(qel::FileNamePart("C:\\a\\b.dll"), "b.dll");
  EXPECT_EQ(qel::FileNamePart("C:b.dll"), "b.dll");
  EXPECT_EQ(qel::FileNamePart("a/b\\c"), "c");
  // A path that ends in a separator is all folder and has an empty file name.
  EXPECT_EQ(qel::FileNamePart("\\\\server\\share\\"), "");
  EXPECT_EQ(qel::FileNamePart("b.dll"), "b.dll");
  // The result counts the characters of the folder part: the drive letter and colon make 2, and
  // nothing is left for a name.
  EXPECT_EQ(qel::DirectoryEnd("C:"), 2u);
  EXPECT_EQ(qel::DirectoryPart("C:\\a\\b.dll"), "C:\\a\\");
  EXPECT_EQ(qel::DirectoryPart("C:b.dll"), "C:");
  EXPECT_EQ(qel::DirectoryPart("b.dll"), "");
}

TEST(ResourceFileSearch, LooksBesideTheProgramFirstThenBesideTheLibrary) {
  const std::vector<qel::ResourceFileCandidate> candidates =
      qel::ResourceFileCandidates("C:\\Program\\", "D:\\Library\\");
  // Stops the test here on a wrong count, since the lines below index both elements.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].place, qel::ResourceFilePlace::BesideProgram);
  EXPECT_EQ(candidates[0].path, "C:\\Program\\qel_dev.rsc");
  EXPECT_EQ(candidates[1].place, qel::ResourceFilePlace::BesideLibrary);
  EXPECT_EQ(candidates[1].path, "D:\\Library\\qel_dev.rsc");
}

TEST(ControllerList, EntriesAreRunsOfAtMostAHundredCharactersTrimmedAsQelDevTrimsThem) {
  using Entries = std::vector<std::string>;
  EXPECT_EQ(qel::ControllerListEntries("a.dll\r\n\r\n  b.dll|x  \n\tc.dll"),
            (Entries{"a.dll", "b.dll|x", "c.dll"}));
  // The literal is split because the a of a.dll is a hex digit and would otherwise be read as part
  // of the \xBF escape.
  EXPECT_EQ(qel::ControllerListEntries("\xEF\xBB\xBF" "a.dll\n"), Entries{"a.dll"}) << "a byte-order mark";
  EXPECT_EQ(qel::ControllerListEntries("a.dll\v\f \n"), Entries{"a.dll\v\f"})
      << "only spaces, tabs and line ends are trimmed at the right";
  // The length 8 is given because a plain literal would end at the NUL. Only the rest of that line
  // is lost: the two l characters go, and b on the next line is still an entry.
  EXPECT_EQ(qel::ControllerListEntries(std::string("a.d\0ll\nb", 8)), (Entries{"a.d", "b"}))
      << "cut at a NUL";
  // Nothing of an overlong line is dropped: 150 characters give one entry of 100 and a second of
  // the remaining 50.
  EXPECT_EQ(qel::ControllerListEntries(std::string(150, 'x')), (Entries{std::string(100, 'x'), std::string(50, 'x')}));
  EXPECT_EQ(qel::ControllerListEntries(" \r\n\t"), Entries{});
  EXPECT_EQ(qel::ControllerListEntries(""), Entries{});
}

// Only the addresses of these two functions are compared; the test does not call them.
void First() {}
void Second() {}

TEST(CinHeader, TheRoutineComesFromTheTableOfATaggedHeaderOnly) {
  // Entries after the second are null, as the initializer names only two.
  const qel::CinRoutine table[qel::kCinRoutineCount] = {First, Second};
  qel::CinHeader header = {{0}, {'C', 'I', 'N', ' '}, qel::kCinVersion, table, {0}};
  EXPECT_TRUE(qel::IsCinHeader(&header));
  EXPECT_EQ(qel::CinRoutineOf(&header, qel::kCinInit), &First);
  EXPECT_EQ(qel::CinRoutineOf(&header, qel::kCinDispose), &Second);

  header.routines = nullptr;
  EXPECT_EQ(qel::CinRoutineOf(&header, qel::kCinInit), nullptr) << "no table";
  // The table is put back first, so that the null expected below can only come from the changed
  // tag.
  header.routines = table;
  // Copies exactly four bytes, as the tag has no terminator; only its last character changes, from
  // a blank to an exclamation mark.
  std::memcpy(header.typeTag, "CIN!", 4);
  EXPECT_FALSE(qel::IsCinHeader(&header));
  EXPECT_EQ(qel::CinRoutineOf(&header, qel::kCinInit), nullptr) << "another tag";
  EXPECT_EQ(qel::CinRoutineOf(nullptr, qel::kCinInit), nullptr);
}

// What the C run-time's parser gives back for each quoted argument is the argument.
TEST(CommandLine, QuotesSoThatTheRunTimeReadsEachArgumentBack) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"C:\\a b\\", "\"C:\\a b\\\\\""},  // a trailing backslash doubled before the quote
      {"C:\\ab\\", "C:\\ab\\"},            // no quotes, so backslashes stay single
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},  // a backslash before a quote: both escaped
      {"tab\there", "\"tab\there\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(qel::QuoteArgument(c.argument), c.quoted);
  }
  // The program path is quoted by the same rule as the arguments, and the empty argument must stay
  // as a pair of quotes or the later ones would move up one place.
  EXPECT_EQ(qel::CommandLineOf("C:\\x y\\p.exe", {"load", "", "a|b c"}),
            "\"C:\\x y\\p.exe\" load \"\" \"a|b c\"");
}

}  // namespace
