// How qelstation shows what the libraries answered: clusters, texts, and progress only
// on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "CapturedConsole.h"
#include "Console.h"
#include "ErrorCluster.h"
#include "HostFixture.h"
#include "TString.h"

using station::Console;
using testing_support::CapturedConsole;

namespace {

// Writes through a Console whose streams are captured and compares the complete text, so wording,
// indentation and line ends all count. Each test makes its own CapturedConsole, checks Ready
// before using Get, and reads the result after the writes. Outcomes and texts go to standard
// output, progress to standard error.
class ConsoleTest : public testing_support::HostFixture {};

TEST_F(ConsoleTest, OutcomeNamesErrorsAndWarningsWithTheirCodes) {
  CapturedConsole captured;
  ASSERT_TRUE(captured.Ready());
  Console& console = captured.Get();
  console.Outcome("clean", ErrorCluster());
  ErrorCluster warning;
  warning.SetWarning(2, "Controller Library '%s' Version Conflict!", "ctl.dll");
  console.Outcome("warned", warning);
  // The newline that ends this message adds no empty line to the output, while the one inside the
  // next message starts a second line, indented by four spaces.
  console.Outcome("failed", ErrorCluster(true, 15, "Unable to read Local Library Version Information for 'x'\n"));
  console.Outcome("two lines", ErrorCluster(true, 7, "first\nsecond"));
  ErrorCluster fatal;
  fatal.SetFatal(2);
  console.Outcome("fatal", fatal);
  EXPECT_EQ(captured.Out(),
            "clean: no error\n"
            "warned: warning 2: Controller Library 'ctl.dll' Version Conflict!\n"
            "failed: error 15: Unable to read Local Library Version Information for 'x'\n"
            "two lines: error 7: first\n"
            "    second\n"
            "fatal: LabVIEW memory manager failed with code 2\n");
}

TEST_F(ConsoleTest, TextsAreIndentedAndAnEmptyOneSaysSo) {
  CapturedConsole captured;
  ASSERT_TRUE(captured.Ready());
  Console& console = captured.Get();
  console.Text("version check", TString());
  // The empty line in the middle is kept and still gets its indent.
  console.Text("long", TString("Warning!!!     X\n\nReleased = '1'\n"));
  EXPECT_EQ(captured.Out(),
            "version check: (none)\n"
            "long:\n"
            "    Warning!!!     X\n"
            "    \n"
            "    Released = '1'\n");
}

TEST_F(ConsoleTest, ProgressOnlyOnATerminal) {
  CapturedConsole pipe(false);
  ASSERT_TRUE(pipe.Ready());
  pipe.Get().Progress("writing %d%%", 50);
  pipe.Get().EndProgress();
  EXPECT_EQ(pipe.Err(), "");

  CapturedConsole terminal(true);
  ASSERT_TRUE(terminal.Ready());
  terminal.Get().Progress("writing %d%%", 50);
  terminal.Get().Progress("writing %d%%", 100);
  terminal.Get().EndProgress();
  // The second call prints nothing: a line break is written only while a progress line is open.
  terminal.Get().EndProgress();
  EXPECT_EQ(terminal.Err(), "\rwriting 50%\rwriting 100%\n");
  EXPECT_EQ(terminal.Out(), "");
}

}  // namespace
