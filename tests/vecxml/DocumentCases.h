// DocumentCases.h - tables of vectors and the exact documents they must give, shared by
// the writer's own tests and the tests that run the module as LabVIEW does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace vecxml_testing {

using Rows = std::vector<std::vector<std::string>>;

struct DocumentCase {
  const char* name;
  Rows values;
  std::vector<std::string> names;
  std::vector<int32_t> order;
  std::string trailer;
  std::string document;
};

inline void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.name; }

// Each line followed by CR LF, as a text-mode stream ends it.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

inline std::string Element(const std::string& name, const std::string& value) {
  return "<vector_element>" + name + "<value>" + value + "</value></vector_element>\r\n";
}

inline std::string ReferenceDocument(const Rows& values, const std::vector<std::string>& names,
                                     const std::vector<int32_t>& order, const std::string& trailer);

// Texts longer than the writer assembles, in every role, with line feeds and a NUL.
inline DocumentCase LongTextsCase() {
  using std::string;
  const string longValue = string(300, 'v') + "\n" + string(40, 'w') + "\n";
  const string cutValue = string(600, 'c') + string("\0hidden", 7);
  const Rows values = {{longValue, "s"}, {"a", cutValue, string(280, '\n')}};
  const std::vector<string> names = {string(257, 'n') + "\nname", "short"};
  const string trailer = "\n" + string(512, 't');
  return {"LongTextsInEveryRole", values, names, {1, 0}, trailer,
          ReferenceDocument(values, names, {1, 0}, trailer)};
}

inline std::vector<DocumentCase> DocumentCases() {
  using std::string;
  const Rows digitsAndLetters = {{"1", "2"}, {"a", "b", "c"}};
  auto combination = [](const string& x, const string& y) {
    return "<vector>\r\n" + Element("x", x) + Element("y", y) + "</vector>\r\n";
  };
  string straight, crossed;
  for (const char* digit : {"1", "2"}) {
    for (const char* letter : {"a", "b", "c"}) {
      straight += combination(digit, letter);
      crossed += combination(letter, digit);
    }
  }
  const string root = "<root>\r\n", rootEnd = "</root>\r\n";
  return {
      {"LastRowTurnsFastest", digitsAndLetters, {"x", "y"}, {0, 1}, "",
       root + straight + rootEnd},
      {"OrderChoosesTheRowAtEachPosition", digitsAndLetters, {"x", "y"}, {1, 0}, "",
       root + crossed + rootEnd},
      {"NoRowsGiveOneEmptyCombination", {}, {"x"}, {}, "",
       Lines({"<root>", "<vector>", "</vector>", "</root>"})},
      {"TrailerStandsOnTheClosingLine", {{"1"}}, {"x"}, {0}, "<end/>",
       root + "<vector>\r\n" + Element("x", "1") + "<end/></vector>\r\n" + rootEnd},
      {"TrailerWithItsOwnLineEnd", {{"1"}}, {"x"}, {0}, "<end/>\n",
       root + "<vector>\r\n" + Element("x", "1") + "<end/>\r\n</vector>\r\n" + rootEnd},
      {"PositionWithoutNameBeginsWithItsValue", {{"1"}, {"a"}, {"p"}}, {"x"}, {0, 1, 2}, "",
       root + "<vector>\r\n" + Element("x", "1") + "a</value></vector_element>\r\n" +
           "p</value></vector_element>\r\n</vector>\r\n" + rootEnd},
      {"LineFeedInsideTextsBecomesCrLf", {{"one\ntwo", "cr\r\nlf"}}, {"multi\nline"}, {0},
       "t\nt",
       root + "<vector>\r\n" + Element("multi\r\nline", "one\r\ntwo") + "t\r\nt</vector>\r\n" +
           "<vector>\r\n" + Element("multi\r\nline", "cr\r\r\nlf") + "t\r\nt</vector>\r\n" +
           rootEnd},
      {"TextsEndAtTheirFirstNul", {{string("ab\0cd", 5)}}, {string("x\0y", 3)}, {0},
       string("T\0U", 3), root + "<vector>\r\n" + Element("x", "ab") + "T</vector>\r\n" + rootEnd},
      {"NoEscapingAndNoDeclaration", {{"<&\"'>"}}, {"a b"}, {0}, "",
       root + "<vector>\r\n" + Element("a b", "<&\"'>") + "</vector>\r\n" + rootEnd},
      // A row without values adds no combinations and shows an empty value.
      {"EmptyRowShowsAnEmptyValue", {{"1", "2"}, {}}, {"x", "y"}, {0, 1}, "",
       root + "<vector>\r\n" + Element("x", "1") + Element("y", "") + "</vector>\r\n" +
           "<vector>\r\n" + Element("x", "2") + Element("y", "") + "</vector>\r\n" + rootEnd},
      {"OnlyEmptyRowsGiveOneCombination", {{}, {}}, {"x", "y"}, {0, 1}, "",
       root + "<vector>\r\n" + Element("x", "") + Element("y", "") + "</vector>\r\n" + rootEnd},
      // The fastest row shown twice, and not at all: combinations repeat as the rows turn.
      {"RowShownAtTwoPositions", {{"1", "2"}, {"a", "b"}}, {"x", "y"}, {1, 1}, "",
       root + combination("a", "a") + combination("b", "b") + combination("a", "a") + combination("b", "b") + rootEnd},
      {"FastestRowNotShown", {{"1", "2"}, {"a", "b"}}, {"x", "y"}, {0, 0}, "",
       root + combination("1", "1") + combination("1", "1") + combination("2", "2") + combination("2", "2") + rootEnd},
      // Extra names and extra order entries are never shown.
      {"ExtraNamesAndOrderEntriesAreIgnored", {{"1"}}, {"x", "unused"}, {0, 7}, "",
       root + "<vector>\r\n" + Element("x", "1") + "</vector>\r\n" + rootEnd},
      LongTextsCase(),
  };
}

// The document written the plain way, combination by combination with the division
// formula, for tables too large to spell out. The order must be sound.
inline std::string ReferenceDocument(const Rows& values, const std::vector<std::string>& names,
                                     const std::vector<int32_t>& order,
                                     const std::string& trailer) {
  auto crlf = [](const std::string& text) {
    std::string out;
    for (char c : text.substr(0, text.find('\0'))) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  };
  const size_t n = values.size();
  std::vector<uint64_t> strides(n);
  uint64_t total = 1;
  for (size_t k = n; k-- > 0;) {
    strides[k] = total;
    if (!values[k].empty()) total *= values[k].size();
  }
  std::string document = "<root>\r\n";
  for (uint64_t i = 0; i < total; ++i) {
    document += "<vector>\r\n";
    for (size_t j = 0; j < n; ++j) {
      const std::vector<std::string>& row = values[size_t(order[j])];
      std::string value = row.empty() ? "" : row[(i / strides[size_t(order[j])]) % row.size()];
      if (j < names.size()) document += "<vector_element>" + crlf(names[j]) + "<value>";
      document += crlf(value) + "</value></vector_element>\r\n";
    }
    document += crlf(trailer) + "</vector>\r\n";
  }
  return document + "</root>\r\n";
}

// A table of 8000 combinations (rows of 20 values, names and values of varied lengths),
// a document of about 1.7 MB, longer than the writer's block.
struct LargeTable {
  Rows values;
  std::vector<std::string> names{"first", "second vector", "3"};
  std::vector<int32_t> order{2, 0, 1};
  std::string trailer = "<t/>";
  LargeTable() {
    for (int r = 0; r < 3; ++r) {
      values.emplace_back();
      for (int k = 0; k < 20; ++k)
        values.back().push_back(std::string(size_t(k % 7), char('a' + r)) + std::to_string(k));
    }
  }
  std::string Document() const { return ReferenceDocument(values, names, order, trailer); }
};

}  // namespace vecxml_testing
