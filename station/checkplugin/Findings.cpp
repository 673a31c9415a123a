/*
 * Turns each finding into one line, sends it to the one place this object reports to, and counts
 * warnings and failures for the verdict. Warn, Fail and Relay count first and then go through Say,
 * which picks the sink, the JSON report or the console; Verdict makes the same choice and derives
 * the exit status from the counts.
 */
#include "Findings.h"

#include "Finding.h"
#include "JsonReport.h"

namespace station {
namespace {

// The tag of a finding's line as its level in a JSON document.
FindingLevel LevelOf(const std::string& tag) {
  if (tag == "WARN") return FindingLevel::kWarning;
  if (tag == "FAIL") return FindingLevel::kFailure;
  if (tag == "note") return FindingLevel::kNote;
  return FindingLevel::kOk;
}

}  // namespace

void Findings::Say(const char* tag, const std::string& text) {
  const std::string line = OneLine(text);
  // Tags are padded to four characters to align the lines; LevelOf compares them without the
  // padding, "ok  " as "ok".
  std::string level = tag;
  while (!level.empty() && level.back() == ' ') level.pop_back();
  // The sink must be tested first: an object made with one has a null console_.
  if (sink_ != nullptr) {
    sink_("  " + std::string(tag) + "  " + line);
  } else if (JsonReport* report = console_->Report()) {
    report->Add(Finding{"plug-in", LevelOf(level), line, {}}, console_->Fix());
  } else {
    console_->Line("  %s  %s", tag, line.c_str());
  }
}

void Findings::Warn(const std::string& text) {
  ++warnings_;
  Say("WARN", text);
}

void Findings::Fail(const std::string& text) {
  ++failures_;
  Say("FAIL", text);
}

void Findings::Relay(const std::string& line) {
  // Needs a line in the finding form: "  WARN  slow start" gives the tag "WARN" and, from position
  // 8, the text "slow start". Quiet does not hold back relayed lines.
  const std::string tag = line.substr(2, 4);
  if (tag == "WARN") ++warnings_;
  if (tag == "FAIL") ++failures_;
  Say(tag.c_str(), line.size() > 8 ? line.substr(8) : "");
}

ExitStatus Findings::Verdict() {
  std::string verdict = "PASS";
  if (failures_ > 0) {
    // One failure and two warnings read "FAIL, 1 problem and 2 warnings".
    verdict = "FAIL, " + std::to_string(failures_) + " problem" + (failures_ == 1 ? "" : "s") +
              (warnings_ > 0 ? " and " + std::to_string(warnings_) + " warning" + (warnings_ == 1 ? "" : "s") : "");
  } else if (warnings_ > 0) {
    verdict = "PASS with " + std::to_string(warnings_) + " warning" + (warnings_ == 1 ? "" : "s");
  }
  if (sink_ != nullptr) {
    // the child's verdict is its parent's to give
  } else if (JsonReport* report = console_->Report()) {
    report->Document()["verdict"] = {
        {"passed", failures_ == 0}, {"failures", failures_}, {"warnings", warnings_}, {"text", verdict}};
  } else {
    console_->Line("verdict: %s", verdict.c_str());
  }
  if (failures_ > 0) return kExitError;
  return warnings_ > 0 ? kExitFindings : kExitClean;
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace station
