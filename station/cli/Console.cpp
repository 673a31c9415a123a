#include "Console.h"

#include <cstring>
#include <string>

#include "ErrorCluster.h"
#include "JsonReport.h"
#include "TString.h"

namespace station {

Console::Console(std::FILE* out, std::FILE* err, bool terminal)
    : out_(out), err_(err), terminal_(terminal) {}

void Console::WriteLine(std::FILE* to, const char* prefix, const char* format, va_list arguments) {
  std::fputs(prefix, to);
  std::vfprintf(to, format, arguments);
  std::fputc('\n', to);
  std::fflush(to);
}

namespace {

std::string Formatted(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, arguments);
  return text;
}

}  // namespace

void Console::Line(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (report_ != nullptr) {
    report_->Line(Formatted(format, arguments));
  } else {
    WriteLine(out_, "", format, arguments);
  }
  va_end(arguments);
}

void Console::Fault(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (report_ != nullptr) {
    report_->Error(Formatted(format, arguments));
  } else {
    WriteLine(out_, "qelstation: ", format, arguments);
  }
  va_end(arguments);
}

void Console::Problem(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  WriteLine(err_, "qelstation: ", format, arguments);
  va_end(arguments);
}

// Writes text line by line, every line after the first behind indent; a final line feed
// adds no empty line.
void Console::Indented(const char* text, const char* indent) {
  std::string rest = text;
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
  size_t start = 0;
  for (bool first = true;; first = false) {
    size_t end = rest.find('\n', start);
    std::string line = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::fprintf(out_, "%s%s\n", first ? "" : indent, line.c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void Console::Outcome(const char* what, const ErrorCluster& error) {
  if (report_ != nullptr) {
    report_->Call(what, error);
    return;
  }
  const bool fatalOnly = error.FatalStatus() && error.Code() == 0 && error.Source().IsEmpty();
  if (!error.Status() && error.Code() == 0) {
    std::fprintf(out_, "%s: no error\n", what);
  } else if (!fatalOnly) {
    std::fprintf(out_, "%s: %s %ld: ", what, error.Status() ? "error" : "warning", error.Code());
    Indented(error.Source().CStr(), "    ");
  }
  if (error.FatalStatus()) {
    std::fprintf(out_, "%s: LabVIEW memory manager failed with code %ld\n", what, error.FatalCode());
  }
  std::fflush(out_);
}

void Console::Found(const Finding& finding) {
  if (report_ != nullptr) {
    report_->Add(finding, fix_);
    return;
  }
  std::fprintf(out_, "  %s: %s: %s\n", LevelName(finding.level), finding.part.c_str(), finding.text.c_str());
  if (!finding.fix.empty()) std::fprintf(out_, "    fix: %s\n", fix_.Line(finding.fix).c_str());
  std::fflush(out_);
}

void Console::Text(const char* label, const char* text) {
  if (report_ != nullptr) {
    report_->Text(label, text == nullptr ? "" : text);
    return;
  }
  if (text == nullptr || *text == '\0') {
    std::fprintf(out_, "%s: (none)\n", label);
  } else {
    std::fprintf(out_, "%s:\n    ", label);
    Indented(text, "    ");
  }
  std::fflush(out_);
}

void Console::Text(const char* label, const TString& text) { Text(label, text.CStr()); }

void Console::Progress(const char* format, ...) {
  if (!terminal_) return;
  std::fputc('\r', err_);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(err_, format, arguments);
  va_end(arguments);
  std::fflush(err_);
  progressShown_ = true;
}

void Console::EndProgress() {
  if (!progressShown_) return;
  std::fputc('\n', err_);
  std::fflush(err_);
  progressShown_ = false;
}

}  // namespace station
