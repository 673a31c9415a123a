// The plug-in tests' station folder and the reading of the probe's transcript.
#include "PluginStation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace plugin_tests {

using testing_support::BinDirectory;

std::string FixtureDirectory() { return BinDirectory() + "plugin-fixtures\\"; }

// The first name in programs is the one Run starts, so an empty list throws from at(0) before
// anything is copied. Local and Released start out empty; each test fills them before it calls
// Run.
PluginStation::PluginStation(const std::string& name, const std::vector<std::string>& programs)
    : station_(name), program_(programs.at(0)) {
  for (const std::string& program : programs) station_.AddProgram(program);
  station_.Copy(FixtureDirectory() + "station\\qel_dev.rsc");
  CreateDirectoryA((station_ / "Local").c_str(), nullptr);
  CreateDirectoryA((station_ / "Released").c_str(), nullptr);
}

// Picks the source folder by extension: "plain" becomes plain.dll in the fixture folder,
// "mockctl.dll" comes from the bin folder, and "not_module.dat" from the fixture folder under its
// own name. The comparison is case-sensitive, so ".DLL" would be looked for among the fixtures.
std::string PluginStation::SourceOf(const std::string& fixture) {
  size_t dot = fixture.rfind('.');
  if (dot == std::string::npos) return FixtureDirectory() + fixture + ".dll";
  return (fixture.compare(dot, std::string::npos, ".dll") == 0 ? BinDirectory() : FixtureDirectory()) +
         fixture;
}

void PluginStation::Local(const std::string& fixture, const std::string& asName) {
  station_.Copy(SourceOf(fixture), "Local\\" + asName);
}

void PluginStation::Released(const std::string& fixture, const std::string& asName) {
  station_.Copy(SourceOf(fixture), "Released\\" + asName);
}

void PluginStation::ControllerList(const std::string& content) {
  station_.Write("controllers.txt", content);
}

void PluginStation::UseConfiguration(const std::string& fixtureStation) {
  station_.Copy(FixtureDirectory() + fixtureStation + "\\qel_dev.rsc");
}

void PluginStation::SetQelDevFileFlags(unsigned long flags) {
  std::string path = station_ / "qel_dev.dll";
  std::ifstream in(path, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The same path is opened for writing below, so the read handle is released first.
  in.close();
  // VS_FIXEDFILEINFO starts with its signature; the file flags are its eighth word.
  const char signature[] = {'\xBD', '\x04', '\xEF', '\xFE'};
  size_t at = image.find(std::string(signature, 4));
  // A failed assertion only returns from this function, with the file unchanged; the calling test
  // goes on.
  ASSERT_NE(std::string::npos, at) << "qel_dev.dll has no version resource";
  // Seven 4-byte words precede the flags, hence offset 28. They are stored low byte first: flags
  // 0x0A gives 0A 00 00 00.
  for (int i = 0; i < 4; ++i) image[at + 28 + i] = static_cast<char>((flags >> (8 * i)) & 0xFF);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(image.data(), image.size());
}

std::string PluginStation::Run(const std::vector<std::string>& steps, unsigned long timeoutMs) {
  testing_support::ChildResult result =
      testing_support::RunChild(Program(), steps, station_.Path(), timeoutMs);
  std::string output;
  // Tests compare whole lines, and getline would leave a carriage return at the end of each.
  for (char c : result.output) {
    if (c != '\r') output += c;
  }
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT; the
  // caller still gets the partial output.
  EXPECT_TRUE(result.finished) << output;
  EXPECT_EQ(0u, result.exitCode) << output;
  return output;
}

std::vector<std::string> FixtureCalls(const std::string& output) {
  std::vector<std::string> calls;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '[') calls.push_back(line);
  }
  return calls;
}

std::vector<std::string> LinesContaining(const std::string& output, const std::string& text) {
  std::vector<std::string> found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

// Gives the first match only, so a step that is run twice needs LinesContaining. The arrow in the
// prefix keeps "load:a" from matching "load:ab".
std::string StepResult(const std::string& output, const std::string& step) {
  std::istringstream lines(output);
  std::string prefix = step + " -> ";
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
  }
  // A step that never printed yields this text, which then shows up in the failed comparison.
  return "<no line for " + step + ">";
}

}  // namespace plugin_tests
