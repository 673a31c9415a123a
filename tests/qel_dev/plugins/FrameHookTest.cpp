// The frame-window hook, as LabVIEW meets it: each case runs frame_hook_probe in a fresh
// process whose frame window exists before qel_dev is attached, then loads plug-ins that
// print their calls (their exits say whether the station lock is held) and ends the frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "FrameHookStation.h"

namespace {

using frame_hook_tests::FrameHookStation;
using frame_hook_tests::Transcript;

// Device and controller loaded, the frame found (any letter case), a hook after ours.
const std::vector<std::string> LoadBoth = {"attach", "load:ctl.dll", "loaddev:dev.dll"};

std::vector<std::string> Steps(std::vector<std::string> before,
                               const std::vector<std::string>& after) {
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

TEST(FrameHook, DestroyingTheFrameExitsDeviceThenControllerOnceUnderTheLock) {
  FrameHookStation station("hook-both");
  std::vector<std::string> expected = {
      "attach -> loaded",
      "load:ctl.dll -> status=0 code=0 source=''",
      "loaddev:dev.dll -> status=0 code=0 source=''",
      "[dev.dll] LibraryExit lock=held",
      "[ctl.dll] ControllerExit lock=held",
      "next hook: frame WM_DESTROY code=0",
      "send:destroy -> sent",
      "lock: free",
      "next hook: frame WM_DESTROY code=0",  // the second one calls nothing
      "destroy -> done",
  };
  EXPECT_EQ(Transcript(station.Run(Steps({"window:LVFrame", "watch"},
                                         Steps(LoadBoth, {"send:destroy", "lock", "destroy"})))),
            expected);
}

TEST(FrameHook, OnlyAControllerGetsItsExit) {
  FrameHookStation station("hook-controller");
  std::vector<std::string> expected = {
      "attach -> loaded",
      "load:ctl.dll -> status=0 code=0 source=''",
      "[ctl.dll] ControllerExit lock=held",
      "destroy -> done",
  };
  EXPECT_EQ(Transcript(station.Run({"window:LVFrame", "attach", "load:ctl.dll", "destroy"})),
            expected);
}

// The lock is still taken: the owner stamp names this process afterwards, and it is free.
TEST(FrameHook, WithNothingLoadedTheLockIsTakenAndGivenBack) {
  FrameHookStation station("hook-none");
  std::vector<std::string> expected = {
      "attach -> loaded", "stamp: other", "destroy -> done", "stamp: this process", "lock: free",
  };
  EXPECT_EQ(Transcript(station.Run({"window:LVFrame", "attach", "stamp", "destroy", "stamp", "lock"})),
            expected);
}

TEST(FrameHook, ADeviceLibraryWithoutExitDoesNotKeepTheControllersExit) {
  FrameHookStation station("hook-no-exit");
  station.Local("no_exit", "dev.dll");
  std::vector<std::string> expected = {
      "attach -> loaded",
      "load:ctl.dll -> status=0 code=0 source=''",
      "loaddev:dev.dll -> status=0 code=0 source=''",
      "[ctl.dll] ControllerExit lock=held",
      "destroy -> done",
  };
  EXPECT_EQ(Transcript(station.Run(Steps({"window:LVFrame"}, Steps(LoadBoth, {"destroy"})))),
            expected);
}

// Messages that are not the frame's destruction pass through untouched and call nothing;
// the frame's destruction comes after them and still finds the plug-ins.
TEST(FrameHook, OtherMessagesAndWindowsArePassedOnAndCallNothing) {
  FrameHookStation station("hook-others");
  std::vector<std::string> expected = {
      "attach -> loaded",
      "load:ctl.dll -> status=0 code=0 source=''",
      "loaddev:dev.dll -> status=0 code=0 source=''",
      "next hook: frame WM_USER code=0",
      "send:user -> sent",
      "next hook: second WM_DESTROY code=0",
      "send-second:destroy -> sent",
      "[dev.dll] LibraryExit lock=held",
      "[ctl.dll] ControllerExit lock=held",
      "next hook: frame WM_DESTROY code=0",
      "destroy -> done",
  };
  EXPECT_EQ(Transcript(station.Run(Steps({"window:LVFrame", "second:Other", "watch"},
                                         Steps(LoadBoth, {"send:user", "send-second:destroy",
                                                          "destroy"})))),
            expected);
}

TEST(FrameHook, ANegativeHookCodeIsPassedOnAndCallsNothing) {
  FrameHookStation station("hook-negative");
  std::vector<std::string> expected = {
      "attach -> loaded",
      "load:ctl.dll -> status=0 code=0 source=''",
      "loaddev:dev.dll -> status=0 code=0 source=''",
      "next hook: frame WM_DESTROY code=-1",
      "destroy -> done",
  };
  EXPECT_EQ(Transcript(station.Run(Steps({"window:LVFrame", "watch"},
                                         Steps(LoadBoth, {"negative", "destroy"})))),
            expected);
}

// The search: which window, made before attach, counts as the frame.
struct SearchCase {
  const char* label;
  std::vector<std::string> window;  // the steps that make it; none: no window at all
  bool found;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.label; }

class FrameSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(FrameSearch, FindsOnlyATopLevelLVFrameWindowInAnyLetterCase) {
  const SearchCase& c = GetParam();
  FrameHookStation station("hook-search");
  std::vector<std::string> steps = Steps(c.window, LoadBoth);
  if (!c.window.empty()) steps.push_back("destroy");
  std::vector<std::string> expected = {
      "attach -> loaded",
      "load:ctl.dll -> status=0 code=0 source=''",
      "loaddev:dev.dll -> status=0 code=0 source=''",
  };
  if (c.found) {
    expected.push_back("[dev.dll] LibraryExit lock=held");
    expected.push_back("[ctl.dll] ControllerExit lock=held");
  }
  if (!c.window.empty()) expected.push_back("destroy -> done");
  EXPECT_EQ(Transcript(station.Run(steps)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FrameSearch,
    testing::Values(SearchCase{"lower_case", {"window:lvframe"}, true},
                    SearchCase{"upper_case", {"window:LVFRAME"}, true},
                    SearchCase{"child_window", {"child:LVFrame"}, false},
                    SearchCase{"other_class", {"window:LVFrameX"}, false},
                    SearchCase{"no_window", {}, false}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.label); });

// Every executable loads at the same address, so another LabVIEW process's frame shows
// our instance handle too. Made later, it stands first in the enumeration; ours is still
// the one hooked, and the other process sees nothing.
TEST(FrameHook, AnotherProcesssFrameIsNotTakenForOurs) {
  FrameHookStation station("hook-two");
  frame_hook_tests::NamedEvent go("go"), done("done");
  testing_support::ChildProcess ours(station.Program(),
                                     Steps({"window:LVFrame", "ready", "wait:" + go.Name()},
                                           Steps(LoadBoth, {"destroy"})),
                                     station.Path());
  ASSERT_TRUE(ours.WaitForOutput("ready", 40000)) << ours.OutputSoFar();
  testing_support::ChildProcess other(
      station.Program(), {"window:LVFrame", "ready", "wait:" + done.Name(), "destroy"},
      station.Path());
  ASSERT_TRUE(other.WaitForOutput("ready", 40000)) << other.OutputSoFar();

  go.Set();
  std::vector<std::string> expected = {
      "ready",
      "wait -> set",
      "attach -> loaded",
      "load:ctl.dll -> status=0 code=0 source=''",
      "loaddev:dev.dll -> status=0 code=0 source=''",
      "[dev.dll] LibraryExit lock=held",
      "[ctl.dll] ControllerExit lock=held",
      "destroy -> done",
  };
  testing_support::ChildResult result = ours.Wait(60000);
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(Transcript(result.output), expected);
  done.Set();
  testing_support::ChildResult otherResult = other.Wait(60000);
  EXPECT_EQ(Transcript(otherResult.output),
            (std::vector<std::string>{"ready", "wait -> set", "destroy -> done"}));
}

// After the module and with it qel_dev are gone, the hook is gone too: destroying the
// frame then runs no code of the unloaded library.
TEST(FrameHook, UnloadRemovesTheHook) {
  FrameHookStation station("hook-unload");
  std::vector<std::string> expected = {
      "attach -> loaded",
      "detach -> qel_dev unloaded",
      "next hook: frame WM_DESTROY code=0",
      "destroy -> done",
  };
  EXPECT_EQ(Transcript(station.Run({"window:LVFrame", "watch", "attach", "detach", "destroy"})),
            expected);
}

}  // namespace
