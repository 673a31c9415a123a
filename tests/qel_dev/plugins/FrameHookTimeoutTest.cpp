// The frame-window hook when the station lock stays taken past its 60-second wait.
#include <gtest/gtest.h>

#include "FrameHookStation.h"

namespace {

using frame_hook_tests::FrameHookStation;
using frame_hook_tests::NamedEvent;
using frame_hook_tests::Transcript;

// Another process holds the lock while the frame goes: after the full wait no exit runs,
// and the message still reaches the next hook.
TEST(FrameHookTimeout, NoExitWhileAnotherProcessHoldsTheLock) {
  FrameHookStation station("hook-timeout");
  NamedEvent release("release");
  testing_support::ChildProcess holder(station.Program(), {"hold:" + release.Name()},
                                       station.Path());
  ASSERT_TRUE(holder.WaitForOutput("holding", 40000)) << holder.OutputSoFar();

  std::vector<std::string> expected = {
      "attach -> loaded",
      "load:ctl.dll -> status=0 code=0 source=''",
      "loaddev:dev.dll -> status=0 code=0 source=''",
      "next hook: frame WM_DESTROY code=0",
      "destroy -> done",
      "lock: held",
  };
  EXPECT_EQ(Transcript(station.Run({"window:LVFrame", "watch", "attach", "load:ctl.dll",
                                    "loaddev:dev.dll", "destroy", "lock"},
                                   150000)),
            expected);
  release.Set();
  EXPECT_EQ(Transcript(holder.Wait(40000).output),
            (std::vector<std::string>{"holding", "released by parent: yes"}));
}

}  // namespace
