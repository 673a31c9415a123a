// CapturedConsole.h - a console whose output and errors land in temporary files, for
// calling the tool's library in-process.
#pragma once

#include <cstdio>
#include <string>

#include "Console.h"

namespace testing_support {

class CapturedConsole {
 public:
  explicit CapturedConsole(bool terminal = false)
      : out_(std::tmpfile()), err_(std::tmpfile()), console_(out_, err_, terminal) {}
  ~CapturedConsole() {
    std::fclose(out_);
    std::fclose(err_);
  }
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  station::Console& Get() { return console_; }
  std::string Out() const { return Contents(out_); }
  std::string Err() const { return Contents(err_); }

 private:
  static std::string Contents(std::FILE* file) {
    std::fflush(file);
    long end = std::ftell(file);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fseek(file, end, SEEK_SET);
    return text;
  }

  std::FILE* out_;
  std::FILE* err_;
  station::Console console_;
};

}  // namespace testing_support
