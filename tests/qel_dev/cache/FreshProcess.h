// FreshProcess.h - runs checks in a new process of this test executable, where qel_dev's
// process-wide state (the chains, the caching switch, the failure list) is as loaded.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

// Runs in the new process. Its own test output is silenced there, so the failures go to
// standard error, which the parent shows when the exit code is not 0.
inline int RunChecks(void (*checks)()) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    checks();
  }
  int failures = 0;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& result = results.GetTestPartResult(i);
    if (!result.failed()) continue;
    ++failures;
    std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                 result.line_number(), result.message());
  }
  return failures == 0 ? 0 : 1;
}

// A death test in the "threadsafe" style starts the executable anew instead of forking,
// on Linux as on Windows.
inline void ExpectInFreshProcess(void (*checks)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunChecks(checks)), ::testing::ExitedWithCode(0), "");
}

}  // namespace testing_support
