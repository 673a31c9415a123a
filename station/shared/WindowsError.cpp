/*
 * Turns a Windows error code into a single line of text.
 */
#include "WindowsError.h"

#include <windows.h>

namespace station {

std::string WindowsErrorText(unsigned long code) {
  char text[512] = "";
  // Inserts are ignored because no arguments are passed for placeholders such as %1.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                 nullptr);
  std::string words = text;
  for (char& c : words) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return "Windows error " + std::to_string(code) + (words.empty() ? "" : ": " + words);
}

}  // namespace station
