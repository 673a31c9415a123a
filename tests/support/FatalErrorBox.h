// FatalErrorBox.h - a child process that is no LabVIEW host, stopped by the import library.
#pragma once

#include <string>

namespace testing_support {

// Runs exe (a full path) and expects the import library's task-modal "Fatal Error" box
// with the text "LABVIEW.LIB was not called from a LabVIEW process.", dismisses it and
// expects exit code 1, the child never printing "returned". When printedFirst is not
// empty, the child must have printed it by the time the box shows.
void ExpectFatalErrorBoxAndExit(const std::string& exe, const std::string& printedFirst = "");

}  // namespace testing_support
