// Finding.h - what a command found about a station, as data: which part of the station,
// how serious, what, and the command line that fixes it. Commands emit findings; the
// console prints them as lines and the JSON report lists them, both from this one value.
#pragma once

#include <string>
#include <vector>

namespace station {

// Printed as "ok", "note", "warning" and "failure", the words the JSON report uses too.
enum class FindingLevel { kOk, kNote, kWarning, kFailure };

const char* LevelName(FindingLevel level);

struct Finding {
  // What part of the station it is about: "qel_dev.rsc", "released folder", "lock",
  // "mockdev.dll", "controller list", "plug-in".
  std::string part;
  FindingLevel level = FindingLevel::kNote;
  std::string text;
  // The qelstation arguments that fix it, after the program's name and the station
  // ({"update", "mockdev.dll"}); empty when no command of the tool fixes it. Paths in it
  // are full paths, so that it runs from any folder.
  std::vector<std::string> fix;
};

// How a fix is run from where the tool was run: the program's name and, when the tool was
// not on the current folder's station, --station with the station's full folder.
class FixCommand {
 public:
  FixCommand() = default;
  // stationFolder: full, with or without a trailing backslash; "" for none.
  explicit FixCommand(const std::string& stationFolder);

  // The whole argument vector: "qelstation", the station, then fix.
  std::vector<std::string> Arguments(const std::vector<std::string>& fix) const;
  // The same as one command line, quoted as the C run-time reads it back.
  std::string Line(const std::vector<std::string>& fix) const;

 private:
  std::string station_;
};

}  // namespace station
