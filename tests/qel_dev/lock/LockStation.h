// LockStation.h - a station folder with the lock probe, and the names its runs share.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "StationLock.h"

namespace lock_testing {

const char kProbe[] = "resource_lock_probe.exe";
// The same probe, in whose process qel_dev.dll loads at another base.
const char kMovedProbe[] = "resource_lock_probe_moved.exe";

// One station: the probe and qel_dev copied into a folder of their own, so every probe
// process loads its own copy of the library, as LabVIEW processes of a station do.
class LockStation {
 public:
  LockStation() : folder_("lock") {
    folder_.AddProgram(kProbe);
    folder_.Copy(testing_support::BinDirectory() + kMovedProbe);
  }

  std::string Probe() const { return folder_ / kProbe; }
  std::string MovedProbe() const { return folder_ / kMovedProbe; }
  const std::string& Path() const { return folder_.Path(); }

  // Short scenarios end in seconds; the limit only stops a probe that hangs.
  testing_support::ChildResult Run(const std::vector<std::string>& arguments,
                                   DWORD timeoutMs = 40000) const {
    return testing_support::RunChild(Probe(), arguments, Path(), timeoutMs);
  }

 private:
  testing_support::StationFolder folder_;
};

using testing_support::NamedEvent;

// The probe's lines; the C runtime writes them to the pipe with CR LF.
inline std::string Lines(std::string output) {
  output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
  return output;
}

inline void ExpectTranscript(const testing_support::ChildResult& result,
                             const std::string& expected) {
  EXPECT_TRUE(result.finished) << "the probe hung; so far:\n" << result.output;
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(Lines(result.output), expected);
}

}  // namespace lock_testing
