// CapturedConsole.h - a console whose output and errors land in temporary files, for
// calling the tool's library in-process.
#pragma once

#include <cstdio>
#include <string>

#include "Console.h"
#include "TemporaryFile.h"

namespace testing_support {

class CapturedConsole {
 public:
  explicit CapturedConsole(bool terminal = false)
      : out_(NewTemporaryFile()), err_(NewTemporaryFile()), console_(out_, err_, terminal) {}
  ~CapturedConsole() {
    if (out_ != nullptr) std::fclose(out_);
    if (err_ != nullptr) std::fclose(err_);
  }
  // False when the files could not be made; the console must not be used then.
  bool Ready() const { return out_ != nullptr && err_ != nullptr; }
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
