// AnsiArguments.h - the command line read as UTF-16 and held to the ANSI code page, which
// qel_dev, its files and the plug-ins use (and in which the C run-time hands the tool its
// arguments). An argument that the code page cannot hold is refused rather than passed on
// with '?' in place of what it cannot hold (a path would then name another folder, or none).
#pragma once

#include <string>
#include <vector>

namespace station {

// False, with *problem naming the argument and the characters, when one cannot be held.
bool FitTheCodePage(const std::vector<std::wstring>& wide, std::string* problem);

// This process's command line, read as UTF-16 and split as the C run-time splits it.
std::vector<std::wstring> WideCommandLine();

}  // namespace station
