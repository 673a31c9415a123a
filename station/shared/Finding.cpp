/*
 * Names the finding levels and builds the qelstation command that settles a finding, as separate
 * arguments or as one quoted line made from those same arguments.
 */
#include "Finding.h"

#include "CommandLine.h"

namespace station {

const char* LevelName(FindingLevel level) {
  switch (level) {
    case FindingLevel::kOk: return "ok";
    case FindingLevel::kNote: return "note";
    case FindingLevel::kWarning: return "warning";
    case FindingLevel::kFailure: return "failure";
  }
  return "note";
}

// Stops at three characters so that a drive root keeps its backslash: "C:\Station\" becomes
// "C:\Station", while "C:\" stays, since "C:" alone means the drive's current folder.
FixCommand::FixCommand(const std::string& stationFolder) : station_(stationFolder) {
  // A backslash before the closing quote of a quoted folder would escape it.
  while (station_.size() > 3 && station_.back() == '\\') station_.pop_back();
}

std::vector<std::string> FixCommand::Arguments(const std::vector<std::string>& fix) const {
  std::vector<std::string> arguments = {"qelstation"};
  if (!station_.empty()) arguments.insert(arguments.end(), {"--station", station_});
  arguments.insert(arguments.end(), fix.begin(), fix.end());
  return arguments;
}

std::string FixCommand::Line(const std::vector<std::string>& fix) const {
  const std::vector<std::string> arguments = Arguments(fix);
  return qel::CommandLineOf(arguments[0], std::vector<std::string>(arguments.begin() + 1, arguments.end()));
}

}  // namespace station
