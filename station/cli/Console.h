// Console.h - where qelstation writes, and how it shows what the libraries answered.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "Finding.h"
#include "QelDevApi.h"

class ErrorCluster;
class TString;

namespace station {

class JsonReport;

// Results and every diagnostic go to out, mistakes in the command line to err. terminal
// says whether err is a terminal, the only place progress is shown. With a JSON report
// the results go into it instead, and out gets the document at the end.
class Console {
 public:
  Console(std::FILE* out, std::FILE* err, bool terminal);

  // From now on Line, Fault, Outcome and Text go into report (null: printed again).
  void Record(JsonReport* report) { report_ = report; }
  JsonReport* Report() const { return report_; }

  // One line of output; a line feed is added.
  void Line(const char* format, ...) QEL_DEV_PRINTF(2, 3);
  // A problem of the tool's own with what it was given (a file, a folder), on out after
  // "qelstation: ".
  void Fault(const char* format, ...) QEL_DEV_PRINTF(2, 3);
  // A mistake in the command line, on err after "qelstation: ".
  void Problem(const char* format, ...) QEL_DEV_PRINTF(2, 3);

  // "<what>: no error", "<what>: warning <code>: <message>" or "<what>: error <code>:
  // <message>", and a fatal LabVIEW code when there is one. A message of several
  // lines continues indented.
  void Outcome(const char* what, const ErrorCluster& error);

  // A finding: "  <level>: <part>: <text>" and, when a command fixes it, "    fix: <command
  // line>" on the next line; with a JSON report an item of its "findings".
  void Found(const Finding& finding);
  // How fixes are run from where the tool was run (the station, when it must be named).
  void SetFixCommand(const FixCommand& fix) { fix_ = fix; }
  const FixCommand& Fix() const { return fix_; }

  // A text of the libraries (a long warning, a version report), under "<label>:" and
  // indented by four spaces; an empty text prints "<label>: (none)".
  void Text(const char* label, const TString& text);
  void Text(const char* label, const char* text);

  // Overwrites the progress line on a terminal; does nothing elsewhere.
  void Progress(const char* format, ...) QEL_DEV_PRINTF(2, 3);
  void EndProgress();

  std::FILE* Out() const { return out_; }
  std::FILE* Err() const { return err_; }
  bool Terminal() const { return terminal_; }

 private:
  void Indented(const char* text, const char* indent);
  void WriteLine(std::FILE* to, const char* prefix, const char* format, va_list arguments)
      QEL_DEV_PRINTF(4, 0);

  std::FILE* out_;
  std::FILE* err_;
  bool terminal_;
  bool progressShown_ = false;
  JsonReport* report_ = nullptr;
  FixCommand fix_;
};

}  // namespace station
