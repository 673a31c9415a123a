#include <gtest/gtest.h>

#include <windows.h>

#include "ChildProcess.h"
#include "FatalErrorBox.h"

namespace {

TEST(MissingHost, MemoryManagerCallShowsFatalErrorAndExits) {
  // The test executable itself is a host; the children are not.
  ASSERT_NE(GetProcAddress(GetModuleHandleA(nullptr), "LVRTTable"), nullptr);

  // A table too short for the two functions counts as no table. The table is looked up
  // at the first memory-manager call, not when qel_dev loads: the child prints first.
  for (const char* exe : {MISSING_HOST_CHILD, SHORT_TABLE_CHILD}) {
    SCOPED_TRACE(exe);
    testing_support::ExpectFatalErrorBoxAndExit(testing_support::BinDirectory() + exe,
                                                "before the first memory-manager call");
  }
}

}  // namespace
