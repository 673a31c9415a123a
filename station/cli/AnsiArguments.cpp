/*
 * Reads the process's command line as UTF-16 and tests whether its arguments survive conversion to
 * the ANSI code page. The test stops at the first argument that fails and lists the characters at
 * fault by code. The converted text serves only the message; the caller gets a yes or no.
 */
#include "AnsiArguments.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace station {

bool FitTheCodePage(const std::vector<std::wstring>& wide, std::string* problem) {
  for (size_t i = 0; i < wide.size(); ++i) {
    const std::wstring& argument = wide[i];
    std::string narrow;
    // WideCharToMultiByte fails on a length of 0, which would count an empty argument as lost.
    if (!argument.empty()) {
      BOOL lost = FALSE;
      const int size = static_cast<int>(argument.size());
      // Without WC_NO_BEST_FIT_CHARS Windows may put in a look-alike letter and leave lost unset.
      const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, argument.data(), size, nullptr, 0, nullptr, &lost);
      narrow.assign(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
      if (bytes > 0) WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, argument.data(), size, &narrow[0], bytes, nullptr, &lost);
      if (lost || bytes <= 0) {
        std::string characters;
        for (wchar_t c : argument) {
          char one[8];
          BOOL missing = FALSE;
          // Tests one UTF-16 unit at a time, so a surrogate pair is tried as its two halves.
          if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, one, sizeof one, nullptr, &missing) > 0 && !missing) continue;
          char code[16];
          std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
          if (characters.find(code) == std::string::npos) characters += code;
        }
        *problem = "argument " + std::to_string(i) + " ('" + narrow + "') holds characters that the ANSI code page " +
                   std::to_string(GetACP()) + " of this system cannot hold (" + characters.substr(1) +
                   "), and qel_dev, its files and the plug-ins work in that code page: use a name without them";
        return false;
      }
    }
  }
  return true;
}

std::vector<std::wstring> WideCommandLine() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 0; words != nullptr && i < count; ++i) arguments.emplace_back(words[i]);
  // The array and its strings are one allocation, so one call frees both.
  LocalFree(words);
  return arguments;
}

}  // namespace station
