/*
 * Parses the text table of named vectors and the list that reorders them, and computes the number
 * of combinations and the document's size. ParseVectorTable cuts the text into lines with LineEnd
 * and gives what follows the first colon to ParseValues. A table it accepts has at least one
 * vector, at least one value in each and a product that fits 64 bits; CombinationCount and
 * DocumentSize build on that without checking again. DocumentSize also indexes the table with an
 * order as ParseOrder produces it. Both parsers stop at the first problem and describe it in
 * *problem.
 */
#include "VectorTable.h"

#include <cerrno>
#include <cstdlib>
#include <map>

namespace station {
namespace {

// The end of the line that starts at start (CR LF, LF or CR alone) and where the next
// line starts; npos and text.size() for a last line without a line end.
size_t LineEnd(const std::string& text, size_t start, size_t* next) {
  // CR LF must count as one end: "a\r\nb" gives end 1 and next 3. Taken as two, it would add a
  // blank line and shift the line numbers in messages.
  size_t end = text.find_first_of("\r\n", start);
  if (end == std::string::npos) {
    *next = text.size();
  } else {
    *next = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return end;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  // Blank text has to leave here, since substr throws when its start is npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The values after the colon; false with a message on a broken value.
bool ParseValues(const std::string& text, std::vector<std::string>* values, std::string* problem) {
  size_t i = 0;
  // Each round reads one value and leaves i on the comma after it or at the end of the text. After
  // a comma another round always follows, so "1," fails on an empty second value.
  for (;;) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string value;
    if (i < text.size() && text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) {
          *problem = "a quoted value is not closed";
          return false;
        }
        if (text[i] == '"') {
          // Two quotes in a row stand for one and the value goes on; a single one closes it. So
          // "a""b" gives a"b, and "" gives the empty value.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            value += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += text[i];
      }
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i < text.size() && text[i] != ',') {
        *problem = "text after a closing quote; put the whole value in quotes";
        return false;
      }
    } else {
      size_t end = text.find(',', i);
      value = Trimmed(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
      if (value.find('"') != std::string::npos) {
        *problem = "a quote inside an unquoted value; quote the value and write the quote twice";
        return false;
      }
      // The first message is for a line with nothing at all after the colon; a stray comma, as in
      // "a: ,5", gets the second.
      if (value.empty()) {
        *problem = values->empty() && end == std::string::npos
                       ? "no values after the colon"
                       : "an empty value; write \"\" for an empty text";
        return false;
      }
      i = end == std::string::npos ? text.size() : end;
    }
    values->push_back(value);
    if (i >= text.size()) return true;
    ++i;  // the comma
  }
}

}  // namespace

bool ParseVectorTable(const std::string& text, VectorTable* table, TableProblem* problem) {
  *table = VectorTable();
  if (text.find('\0') != std::string::npos) {
    *problem = {0, "the file holds a NUL byte; a vector table is text"};
    return false;
  }
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::map<std::string, int> lineOfName;
  // Skipped lines are counted too, so that number matches the line an editor shows.
  for (int number = 1; start < text.size() || number == 1; ++number) {
    size_t next = 0;
    size_t end = LineEnd(text, start, &next);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = next;
    std::string content = Trimmed(line);
    if (content.empty() || content[0] == '#') {
      if (end == std::string::npos) break;
      continue;
    }
    // Only the first colon separates; later ones belong to the values, so "drive: C:" has the
    // value "C:".
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      *problem = {number, "no ':' between the vector's name and its values"};
      return false;
    }
    std::string name = Trimmed(line.substr(0, colon));
    if (name.empty()) {
      *problem = {number, "the vector has no name before the ':'"};
      return false;
    }
    if (lineOfName.count(name) != 0) {
      *problem = {number, "vector '" + name + "' is already named on line " +
                              std::to_string(lineOfName[name]) + "; give each vector its own name"};
      return false;
    }
    lineOfName[name] = number;
    std::vector<std::string> values;
    std::string message;
    if (!ParseValues(line.substr(colon + 1), &values, &message)) {
      *problem = {number, "vector '" + name + "': " + message};
      return false;
    }
    table->names.push_back(name);
    table->values.push_back(values);
    if (end == std::string::npos) break;
  }
  if (table->names.empty()) {
    *problem = {0, "the table holds no vectors"};
    return false;
  }
  uint64_t combinations = 1;
  for (const std::vector<std::string>& values : table->values) {
    // The division finds an overflow before the product is formed, and the product on the right is
    // reached only when it fits. It cannot divide by zero, because ParseValues succeeds only after
    // storing a value. Two vectors of 2^32 values would fail: the quotient is 2^32 - 1.
    if (combinations > UINT64_MAX / values.size() || combinations * values.size() == UINT64_MAX) {
      *problem = {0, "2^64 - 1 combinations or more, past what vecxml counts"};
      return false;
    }
    combinations *= values.size();
  }
  return true;
}

uint64_t CombinationCount(const VectorTable& table) {
  uint64_t combinations = 1;
  for (const std::vector<std::string>& values : table.values) {
    if (!values.empty()) combinations *= values.size();
  }
  return combinations;
}

bool ParseOrder(const std::string& list, size_t vectors, std::vector<int32_t>* order,
                std::string* problem) {
  order->clear();
  if (list.empty()) {
    for (size_t i = 0; i < vectors; ++i) order->push_back(static_cast<int32_t>(i));
    return true;
  }
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    std::string item = Trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // strtoul sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good index.
    errno = 0;
    unsigned long index = std::strtoul(item.c_str(), nullptr, 10);
    // The test for digits is needed because strtoul itself accepts a sign and stops quietly at the
    // first other character: "-1" and "2x" would pass as numbers. A comma at the end of the list
    // gives an empty item and fails here.
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || errno != 0 ||
        index >= vectors) {
      *problem = "'" + item + "' in --order is not a vector index from 0 to " + std::to_string(vectors - 1);
      return false;
    }
    order->push_back(static_cast<int32_t>(index));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Must come before the count below, which relies on equal numbers to find a vector left out for
  // one named twice.
  if (order->size() != vectors) {
    *problem = "--order names " + std::to_string(order->size()) + " positions; the table has " +
               std::to_string(vectors) + " vectors";
    return false;
  }
  // For the order 0,0,2 and three vectors the counts are 2, 0, 1, so the message names vector 0 as
  // doubled and vector 1 as left out.
  std::vector<size_t> positions(vectors, 0);
  for (int32_t index : *order) ++positions[static_cast<size_t>(index)];
  // As many positions as vectors: a vector named twice leaves another without a place.
  size_t twice = 0, none = 0;
  while (twice < vectors && positions[twice] < 2) ++twice;
  while (none < vectors && positions[none] != 0) ++none;
  if (twice < vectors) {
    *problem = "--order gives vector " + std::to_string(twice) + " " +
               std::to_string(positions[twice]) + " positions and vector " + std::to_string(none) +
               " none; name each vector once";
    return false;
  }
  return true;
}

// Computes the size without building the document. The fixed text and the names are the same in
// each combination and are multiplied; the values differ and are summed apart. With a: 1, 22 and
// b: x, the order 0, 1, no trailer and newline 1, there are 2 combinations of 119 bytes, 5 bytes
// of values and 15 for the root: 258. No row may be empty, as its size is a divisor.
uint64_t DocumentSize(const VectorTable& table, const std::vector<int32_t>& order,
                      const std::string& trailer, unsigned newline) {
  const uint64_t combinations = CombinationCount(table);
  const uint64_t element = std::string("<vector_element><value></value></vector_element>").size() + newline;
  uint64_t perCombination = std::string("<vector></vector>").size() + 2 * newline + trailer.size();
  uint64_t values = 0;  // all value bytes over all combinations
  for (size_t j = 0; j < order.size(); ++j) {
    const std::vector<std::string>& row = table.values[order[j]];
    perCombination += element + table.names[j].size();
    uint64_t rowBytes = 0;
    for (const std::string& value : row) rowBytes += value.size();
    // Each value of the row stands in combinations / (its row's size) combinations.
    values += combinations / row.size() * rowBytes;
  }
  return std::string("<root></root>").size() + 2 * newline + combinations * perCombination + values;
}

}  // namespace station
