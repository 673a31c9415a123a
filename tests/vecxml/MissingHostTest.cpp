// GetLVSBHeader in a process that is no LabVIEW host.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FatalErrorBox.h"

namespace {

TEST(VecxmlMissingHost, HeaderRequestShowsFatalErrorAndExits) {
  testing_support::ExpectFatalErrorBoxAndExit(testing_support::BinDirectory() +
                                              VECXML_MISSING_HOST_CHILD);
}

}  // namespace
