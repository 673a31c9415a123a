// The SDK README's table of exit codes against the tree's one list of them: a row per
// code, in the list's order, each with the line the tool's help prints, so that a new code
// or a changed meaning fails here until the guide says it too.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ExitCodes.h"

namespace {

TEST(ExitCodeDocs, TheSdkGuidesTableIsTheList) {
  std::ifstream file(QEL_SOURCE_DIR "/sdk/README.md", std::ios::binary);
  ASSERT_TRUE(file) << QEL_SOURCE_DIR "/sdk/README.md";
  std::stringstream content;
  content << file.rdbuf();
  const std::string heading = "Exit codes of `qelstation`";
  const size_t at = content.str().find(heading);
  ASSERT_NE(at, std::string::npos) << "no '" << heading << "' in sdk/README.md";

  std::vector<std::string> rows;
  std::stringstream lines(content.str().substr(at));
  static const std::regex row("^\\| [0-9]+ \\| .* \\|$");
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_match(line, row)) rows.push_back(line);
    if (line.rfind("|", 0) == 0) {
      inTable = true;
    } else if (inTable) {
      break;
    }
  }
  std::vector<std::string> expected;
#define QEL_EXIT_ROW(name, value, meaning, help) expected.push_back("| " + std::to_string(value) + " | " + help + " |");
  QEL_EXIT_CODES(QEL_EXIT_ROW)
#undef QEL_EXIT_ROW
  EXPECT_EQ(rows, expected);
}

}  // namespace
