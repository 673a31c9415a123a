// How qelstation shows what the libraries answered: clusters, texts, and progress only
// on a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Console.h"
#include "ErrorCluster.h"
#include "HostFixture.h"
#include "TString.h"

using station::Console;

namespace {

// Closes the file after reading it, so each stream can be read back once; a test that needs it
// again must open a new one.
std::string ReadBack(std::FILE* file) {
  std::string text;
  std::rewind(file);
  // c is an int so that a 0xFF byte is not mistaken for EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// A console over temporary files; Out() and Err() give what was written so far.
class ConsoleTest : public testing_support::HostFixture {
 protected:
  std::string Out() { return ReadBack(out_); }
  std::string Err() { return ReadBack(err_); }

  // tmpfile opens in binary mode, so a "\n" reads back as the single byte the expected texts
  // contain.
  std::FILE* out_ = std::tmpfile();
  std::FILE* err_ = std::tmpfile();
};

TEST_F(ConsoleTest, OutcomeNamesErrorsAndWarningsWithTheirCodes) {
  Console console(out_, err_, false);
  console.Outcome("clean", ErrorCluster());
  ErrorCluster warning;
  warning.SetWarning(2, "Controller Library '%s' Version Conflict!", "ctl.dll");
  console.Outcome("warned", warning);
  // The newline that ends this text must not add an empty indented line, while the one inside
  // "first\nsecond" starts a continuation line indented by four spaces.
  console.Outcome("failed", ErrorCluster(true, 15, "Unable to read Local Library Version Information for 'x'\n"));
  console.Outcome("two lines", ErrorCluster(true, 7, "first\nsecond"));
  ErrorCluster fatal;
  // A fatal code gets a line of its own, after an error line that here has code 0 and no text.
  fatal.SetFatal(2);
  console.Outcome("fatal", fatal);
  EXPECT_EQ(Out(),
            "clean: no error\n"
            "warned: warning 2: Controller Library 'ctl.dll' Version Conflict!\n"
            "failed: error 15: Unable to read Local Library Version Information for 'x'\n"
            "two lines: error 7: first\n"
            "    second\n"
            "fatal: error 0: \n"
            "fatal: LabVIEW memory manager failed with code 2\n");
}

TEST_F(ConsoleTest, TextsAreIndentedAndAnEmptyOneSaysSo) {
  Console console(out_, err_, false);
  console.Text("version check", TString());
  // The blank line in the middle is kept as four spaces; the final newline adds no line.
  console.Text("long", TString("Warning!!!     X\n\nReleased = '1'\n"));
  EXPECT_EQ(Out(),
            "version check: (none)\n"
            "long:\n"
            "    Warning!!!     X\n"
            "    \n"
            "    Released = '1'\n");
}

TEST_F(ConsoleTest, ProgressOnlyOnATerminal) {
  Console pipe(out_, err_, false);
  pipe.Progress("writing %d%%", 50);
  pipe.EndProgress();
  EXPECT_EQ(Err(), "");

  // Err() above closed the first file, so a new one must be in place before the second console is
  // given err_.
  err_ = std::tmpfile();
  Console terminal(out_, err_, true);
  terminal.Progress("writing %d%%", 50);
  terminal.Progress("writing %d%%", 100);
  terminal.EndProgress();
  // With no progress line open any more, this second call must write nothing: one "\n" is
  // expected, not two.
  terminal.EndProgress();
  EXPECT_EQ(Err(), "\rwriting 50%\rwriting 100%\n");
}

}  // namespace
