// The SDK README's tables of entry points against PluginEntryPoints.def: each kind's rows
// name its entry points in the order of the cycle, with the list's signature, presence and
// caller, so that a new line in the list fails here until the guide has its row.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PluginEntryPoints.h"
#include "PluginInterface.h"

namespace {

struct Listed {
  bool controller;
  std::string signature;  // "void ID_Device(ErrorCluster* error, TString* deviceLibrary)"
};

std::map<std::string, Listed> ListedByName() {
  return {
#define QEL_DEV_ENTRY_POINT(kind, name, presence, result, parameters, caller, step) \
  {#name, {EntryPoints::Kind::kind == EntryPoints::Kind::Controller, #result " " #name #parameters}},
#include "PluginEntryPoints.def"
  };
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream stream(row.substr(1));
  std::string cell;
  while (std::getline(stream, cell, '|')) {
    const size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

// The rows of the table that follows the line heading, each a row's cells.
std::vector<std::vector<std::string>> TableAfter(const std::string& text, const std::string& heading) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream lines(text.substr(text.find("\n" + heading + "\n") + heading.size() + 2));
  std::string line;
  bool inTable = false;
  while (std::getline(lines, line)) {
    if (line.empty() && !inTable) continue;
    if (line.empty() || line[0] != '|') break;
    inTable = true;
    if (line.rfind("| `", 0) == 0) rows.push_back(Cells(line));
  }
  return rows;
}

TEST(EntryPointDocs, TheSdkGuidesTablesFollowTheList) {
  std::ifstream file(QEL_SOURCE_DIR "/sdk/README.md", std::ios::binary);
  ASSERT_TRUE(file) << QEL_SOURCE_DIR "/sdk/README.md";
  std::stringstream content;
  content << file.rdbuf();
  const std::map<std::string, Listed> listed = ListedByName();
  for (bool controller : {true, false}) {
    const auto rows = TableAfter(content.str(), controller ? "Controller library:" : "Device-specific library:");
    size_t row = 0;
    for (const station::EntryPoint& entry : station::CycleOrder()) {
      const Listed& expected = listed.at(entry.name);
      if (expected.controller != controller) continue;
      ASSERT_LT(row, rows.size()) << "no row for " << entry.name;
      const std::vector<std::string>& cells = rows[row++];
      ASSERT_GE(cells.size(), 4u) << entry.name;
      EXPECT_EQ(cells[0], "`" + expected.signature + "`");
      EXPECT_EQ(cells[1].rfind(entry.required ? "required" : "optional", 0), 0u) << entry.name << ": " << cells[1];
      EXPECT_EQ(cells[2], entry.caller) << entry.name;
    }
    EXPECT_EQ(row, rows.size()) << "a row for an entry point the list does not hold";
  }
}

}  // namespace
