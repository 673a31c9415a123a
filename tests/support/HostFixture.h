// HostFixture.h - a test that leaves the substitute host as it found it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "LVHost.h"

namespace testing_support {

// No faults pending and no call log at the start; at the end no faults pending and
// exactly the handles that were live at the start.
class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lvhost::ClearFaults();
    lvhost::ClearCalls();
    liveBefore_ = lvhost::LiveHandles();
  }
  void TearDown() override {
    lvhost::ClearFaults();
    EXPECT_EQ(lvhost::LiveHandles(), liveBefore_) << "a test leaked a LabVIEW handle";
  }

  size_t liveBefore_ = 0;
};

}  // namespace testing_support
