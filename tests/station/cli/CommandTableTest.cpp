// The command table against itself: each command's synopsis names the flags its entry
// accepts and no other, so a flag added to one and not the other fails here (--json is
// named by the help that every command taking it prints; an alias may be named in the
// help instead of the synopsis).
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "Commands.h"

namespace {

std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.insert(word);
  return words;
}

// The flags a text names: "-o" or "--name", not inside a longer word.
std::set<std::string> FlagsNamedIn(const std::string& text) {
  static const std::regex flag("(^|[^-A-Za-z])(--?[a-z][-a-z]*)");
  std::set<std::string> flags;
  for (std::sregex_iterator it(text.begin(), text.end(), flag), end; it != end; ++it) flags.insert((*it)[2]);
  return flags;
}

TEST(CommandTable, EachSynopsisNamesTheFlagsItsCommandAccepts) {
  size_t count = 0;
  const station::Command* commands = station::CommandTable(&count);
  ASSERT_GT(count, 0u);
  for (size_t i = 0; i < count; ++i) {
    const station::Command& command = commands[i];
    if (command.hidden) continue;
    const std::set<std::string> accepted = Words(command.flags);
    const std::set<std::string> inSynopsis = FlagsNamedIn(command.synopsis);
    const std::set<std::string> inHelp = FlagsNamedIn(command.help);
    for (const std::string& flag : accepted) {
      if (flag == "--json") continue;
      EXPECT_TRUE(inSynopsis.count(flag) != 0 || inHelp.count(flag) != 0)
          << command.name << " accepts " << flag << ", which neither its synopsis '" << command.synopsis
          << "' nor its help names";
    }
    for (const std::string& flag : inSynopsis) {
      EXPECT_TRUE(accepted.count(flag) != 0)
          << command.name << "'s synopsis '" << command.synopsis << "' names " << flag << ", which it does not accept";
    }
  }
}

}  // namespace
