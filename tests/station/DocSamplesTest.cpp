// Every sample output in docs/*.md against the tool's real output: a ```console block
// after a line "<!-- sample: NAME station -->" begins with the command ("> qelstation
// ..."), which runs in a fresh station of that name; the lines that follow must be what it
// prints, a line "..." standing for any lines, with the parts that vary from run to run
// (the station's folder, times, process ids) masked on both sides. A console block
// without the marker fails too, so that no sample goes unchecked. The station tool's page
// names each command by the synopsis of its own --help, and every link of the README and
// the docs to a file of the tree finds it.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::Lines;
using testing_support::PluginFixture;
using testing_support::RunChild;
using testing_support::StationFolder;

namespace {

const std::string kDocs = std::string(QEL_SOURCE_DIR) + "\\docs\\";
// Where the samples say the station lies.
const std::string kShownStation = "C:\\Station";

struct Sample {
  std::string where;    // "docs/station-tool.md:120"
  std::string station;  // the fixture's name
  std::string command;  // after "> qelstation "
  std::vector<std::string> expected;
};

// The stations a sample can name; each is made fresh by init, as an engineer makes one.
struct Fixture {
  const char* name;
  std::function<void(const std::string& folder)> furnish;
};

void Copy(const std::string& source, const std::string& target) { CopyFileA(source.c_str(), target.c_str(), FALSE); }

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// init's station, its controller list naming the controller alone (as the engineer
// leaves it), with mockctl and mockdev released.
void Fresh(const std::string& folder) {
  RunChild(BinDirectory() + "qelstation.exe", {"init", folder, "--controller", "mockctl.dll|port=3"});
  Write(folder + "controllers.txt", "mockctl.dll|port=3\r\n");
  Copy(BinDirectory() + "mockctl.dll", folder + "Released\\mockctl.dll");
  Copy(BinDirectory() + "mockdev.dll", folder + "Released\\mockdev.dll");
}

const Fixture kFixtures[] = {
    // init's station with mockctl and mockdev released, used for the first time.
    {"fresh", Fresh},
    // The same in use: both plug-ins copied locally, and mockdev 1.0.0.1 released since.
    {"newer-device",
     [](const std::string& folder) {
       Fresh(folder);
       Copy(BinDirectory() + "mockctl.dll", folder + "Local\\mockctl.dll");
       Copy(BinDirectory() + "mockdev.dll", folder + "Local\\mockdev.dll");
       Copy(PluginFixture("v1001"), folder + "Released\\mockdev.dll");
     }},
    // A fresh one with the demo station's vector table.
    {"with-table",
     [](const std::string& folder) {
       Fresh(folder);
       Copy(std::string(QEL_SOURCE_DIR) + "\\station\\demo\\vectors.txt", folder + "vectors.txt");
     }},
};

std::vector<std::string> DocFiles() {
  std::vector<std::string> files;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((kDocs + "*.md").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return files;
  do files.push_back(entry.cFileName);
  while (FindNextFileA(search, &entry));
  FindClose(search);
  return files;
}

// The samples of one file; an unmarked console block or a marked one without its command
// is a failure at its line.
std::vector<Sample> SamplesOf(const std::string& file) {
  std::ifstream stream(kDocs + file, std::ios::binary);
  std::stringstream content;
  content << stream.rdbuf();
  const std::vector<std::string> lines = Lines(content.str());
  const std::regex marker("<!-- sample: ([a-z-]+) station -->");
  std::vector<Sample> samples;
  std::string station;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    if (std::regex_match(lines[i], match, marker)) {
      station = match[1];
      continue;
    }
    if (lines[i] != "```console") {
      if (!lines[i].empty()) station.clear();
      continue;
    }
    const std::string where = "docs/" + file + ":" + std::to_string(i + 1);
    EXPECT_FALSE(station.empty()) << where << ": a console block without '<!-- sample: NAME station -->' before it";
    Sample sample{where, station, "", {}};
    station.clear();
    size_t end = i + 1;
    while (end < lines.size() && lines[end] != "```") ++end;
    if (end > i + 1 && lines[i + 1].rfind("> qelstation ", 0) == 0) {
      sample.command = lines[i + 1].substr(13);
      sample.expected.assign(lines.begin() + static_cast<long>(i) + 2, lines.begin() + static_cast<long>(end));
      if (!sample.station.empty()) samples.push_back(sample);
    } else {
      ADD_FAILURE() << where << ": a sample begins with its command, '> qelstation ...'";
    }
    i = end;
  }
  return samples;
}

std::vector<std::string> Arguments(const std::string& command) {
  std::wstring wide(command.begin(), command.end());
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(wide.c_str(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    std::wstring each = split[i];
    arguments.emplace_back(each.begin(), each.end());
  }
  LocalFree(split);
  return arguments;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// What varies from run to run, the same on both sides.
std::string Masked(const std::string& line) {
  static const std::regex times("[0-9]+(\\.[0-9]+)? (ms|s)\\b");
  static const std::regex processes("process [0-9]+");
  static const std::regex clock("[0-9]{1,2}:[0-9]{2}:[0-9]{2}");
  std::string masked = std::regex_replace(line, times, "<time>");
  masked = std::regex_replace(masked, processes, "process <id>");
  return std::regex_replace(masked, clock, "<clock>");
}

// expected[e..] against actual[a..], "..." standing for any run of lines.
bool Matches(const std::vector<std::string>& expected, size_t e, const std::vector<std::string>& actual, size_t a) {
  if (e == expected.size()) return a == actual.size();
  if (expected[e] == "...") {
    for (size_t skip = a; skip <= actual.size(); ++skip) {
      if (Matches(expected, e + 1, actual, skip)) return true;
    }
    return false;
  }
  return a < actual.size() && expected[e] == actual[a] && Matches(expected, e + 1, actual, a + 1);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(DocSamples, EverySampleIsWhatTheToolPrints) {
  const std::vector<std::string> files = DocFiles();
  ASSERT_FALSE(files.empty()) << "no docs in " << kDocs;
  size_t checked = 0;
  for (const std::string& file : files) {
    for (const Sample& sample : SamplesOf(file)) {
      const Fixture* fixture = nullptr;
      for (const Fixture& each : kFixtures) fixture = sample.station == each.name ? &each : fixture;
      if (fixture == nullptr) {
        ADD_FAILURE() << sample.where << ": no station fixture '" << sample.station << "'";
        continue;
      }
      StationFolder folder("doc-sample");
      fixture->furnish(folder.Path());
      // The station's folder as the samples show it, in the command, its text and JSON strings.
      const std::string station = folder.Path().substr(0, folder.Path().size() - 1);
      const ChildResult result =
          RunChild(folder / "qelstation.exe", Arguments(Replaced(sample.command, kShownStation, station)), folder.Path());
      ASSERT_TRUE(result.finished) << sample.where;
      std::vector<std::string> actual, expected;
      for (const std::string& line : Lines(result.output)) {
        actual.push_back(Masked(Replaced(Replaced(line, Replaced(station, "\\", "\\\\"),
                                                  Replaced(kShownStation, "\\", "\\\\")),
                                         station, kShownStation)));
      }
      while (!actual.empty() && actual.back().empty()) actual.pop_back();
      for (const std::string& line : sample.expected) expected.push_back(Masked(line));
      EXPECT_TRUE(Matches(expected, 0, actual, 0))
          << sample.where << ": 'qelstation " << sample.command << "' on a " << sample.station
          << " station printed:\n" << Joined(actual) << "where the sample shows:\n" << Joined(expected);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u) << "no sample in docs/";
}

// The usage line of a command's --help, its continuation lines joined.
std::string SynopsisOf(const std::string& command) {
  const ChildResult help = RunChild(BinDirectory() + "qelstation.exe", {command, "--help"});
  std::string synopsis;
  for (const std::string& line : Lines(help.output)) {
    if (line.empty()) break;
    const size_t start = line.find_first_not_of(' ');
    synopsis += (synopsis.empty() ? "" : " ") + line.substr(start);
  }
  const std::string prefix = "usage: qelstation ";
  return synopsis.rfind(prefix, 0) == 0 ? synopsis.substr(prefix.size()) : "";
}

TEST(DocSamples, TheStationToolsPageNamesEveryCommandByItsSynopsis) {
  std::ifstream stream(kDocs + "station-tool.md", std::ios::binary);
  std::stringstream content;
  content << stream.rdbuf();
  const ChildResult list = RunChild(BinDirectory() + "qelstation.exe", {"--help"});
  bool inCommands = false;
  size_t named = 0;
  for (const std::string& line : Lines(list.output)) {
    if (line == "commands:") {
      inCommands = true;
      continue;
    }
    if (!inCommands || line.rfind("  ", 0) != 0) {
      inCommands = inCommands && !line.empty();
      continue;
    }
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    const std::string synopsis = SynopsisOf(name);
    ASSERT_FALSE(synopsis.empty()) << name;
    // rsc's two forms are a row each: "rsc show [FILE] | rsc set KEY VALUE [FILE]".
    for (size_t from = 0; from <= synopsis.size();) {
      const size_t bar = std::min(synopsis.find(" | ", from), synopsis.size());
      const std::string form = synopsis.substr(from, bar - from);
      EXPECT_NE(content.str().find("| `" + form + "` |"), std::string::npos)
          << "docs/station-tool.md has no row '| `" << form << "` |'";
      from = bar + 3;
    }
    ++named;
  }
  EXPECT_GT(named, 5u) << list.output;
}

std::string ReadText(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::stringstream content;
  content << stream.rdbuf();
  return content.str();
}

TEST(DocSamples, EveryLinkToAFileOfTheTreeFindsIt) {
  const std::string root = std::string(QEL_SOURCE_DIR) + "\\";
  std::vector<std::pair<std::string, std::string>> pages = {{"README.md", root}};  // name, its folder
  for (const std::string& file : DocFiles()) pages.push_back({"docs/" + file, kDocs});
  // [text](target) and [text](target#anchor); web addresses and anchors alone are left out.
  const std::regex link("\\]\\(([^)#:\\s]+)(#[^)]*)?\\)");
  size_t links = 0;
  for (const auto& page : pages) {
    const std::string text = ReadText(root + page.first);
    ASSERT_FALSE(text.empty()) << page.first;
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1];
      EXPECT_NE(GetFileAttributesA((page.second + target).c_str()), INVALID_FILE_ATTRIBUTES)
          << page.first << " links to '" << target << "', which is not there";
      ++links;
    }
  }
  EXPECT_GT(links, 10u);
}

}  // namespace
