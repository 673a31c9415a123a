// ExampleOptions.h - the options both example plug-ins take: "port=N", words separated by
// spaces. qel_dev hands a plug-in the text after the first '|' of its library entry,
// trimmed; what it means is the plug-in's own choice.
#pragma once

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace example {

// The plug-ins' own error codes: LabVIEW leaves 5000 to 9999 to applications, and qel_dev
// uses none of them.
const long kOptionMissing = 5001;
const long kOptionNotNumber = 5002;

// The whole-number value of "key=N" among the words of options. Throws std::invalid_argument
// with the reason; the entry points catch it, since no exception may leave a plug-in.
inline long NumberOption(const std::string& options, const std::string& key) {
  std::istringstream words(options);
  for (std::string word; words >> word;) {
    if (word.compare(0, key.size() + 1, key + "=") != 0) continue;
    const std::string value = word.substr(key.size() + 1);
    size_t used = 0;
    long number = 0;
    try {
      number = std::stol(value, &used);
    } catch (const std::logic_error&) {
      used = 0;
    }
    if (value.empty() || used != value.size()) {
      throw std::invalid_argument("option '" + key + "' is not a number: '" + value + "'");
    }
    return number;
  }
  throw std::out_of_range("option '" + key + "' is missing (give it as " + key + "=N)");
}

}  // namespace example
