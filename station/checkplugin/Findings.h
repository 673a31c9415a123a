// Findings.h - check-plugin's findings, one line each, and the verdict they add up to.
#pragma once

#include <string>

#include "Console.h"
#include "ExitStatus.h"

namespace station {

// Lines read "  ok    ...", "  note  ...", "  WARN  ..." or "  FAIL  ..."; a line from a
// child process in that form counts as if it were found here. While the console records
// a JSON report, each finding is an item of its "findings" ({"level": "ok", "note",
// "warning" or "failure", "text"}) and the verdict its "verdict" ({"passed", "failures",
// "warnings", "text"}) instead. Made with a sink, each line goes to the sink instead (the
// child's findings, sent to its parent).
class Findings {
 public:
  using LineSink = void (*)(const std::string& line);
  explicit Findings(Console& console) : console_(&console) {}
  explicit Findings(LineSink sink) : sink_(sink) {}

  void Ok(const std::string& text) {
    if (!quiet_) Say("ok  ", text);
  }
  void Note(const std::string& text) {
    if (!quiet_) Say("note", text);
  }
  // Quiet: only warnings and failures are printed (a cycle that repeats the first).
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  void Warn(const std::string& text);
  void Fail(const std::string& text);

  // Prints a line of a child's findings as it stands, counting its WARN and FAIL.
  void Relay(const std::string& line);

  int Failures() const { return failures_; }
  // "verdict: ..." and the exit status: error for a failure, findings for warnings only.
  ExitStatus Verdict();

 private:
  void Say(const char* tag, const std::string& text);

  Console* console_ = nullptr;
  LineSink sink_ = nullptr;
  int failures_ = 0;
  int warnings_ = 0;
  bool quiet_ = false;
};

// A message of the libraries on one line: line breaks become spaces, ends trimmed.
std::string OneLine(const std::string& text);

}  // namespace station
