#include <gtest/gtest.h>

#include <windows.h>

#include "ChildProcess.h"
#include "FatalErrorBox.h"

namespace {

TEST(MissingHost, MemoryManagerCallShowsFatalErrorAndExits) {
  // The test executable itself is a host; the child is not.
  ASSERT_NE(GetProcAddress(GetModuleHandleA(nullptr), "LVRTTable"), nullptr);
  testing_support::ExpectFatalErrorBoxAndExit(testing_support::BinDirectory() + MISSING_HOST_CHILD);
}

}  // namespace
