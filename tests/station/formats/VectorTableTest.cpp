// The vector-table file format of `qelstation export`, its order list, and the size of
// the document vecxml writes for it.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "VectorTable.h"

using station::DocumentSize;
using station::ParseOrder;
using station::ParseVectorTable;
using station::TableProblem;
using station::VectorTable;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The text is a C string, so it ends at its first NUL; a table that holds a NUL byte needs a test
// of its own.
struct GoodTable {
  const char* text;
  std::vector<std::string> names;
  Rows values;
};

// GoogleTest finds this by the argument's type and calls it to describe a parameter. Going through
// PrintToString escapes the line ends, so a failing \r case can be told from a \n case.
void PrintTo(const GoodTable& table, std::ostream* out) { *out << ::testing::PrintToString(std::string(table.text)); }

class ReadsTable : public ::testing::TestWithParam<GoodTable> {};

// Names and values are compared in the file's order, with values[i] belonging to names[i]. The
// rows may differ in length.
TEST_P(ReadsTable, IntoNamesAndValues) {
  VectorTable table;
  TableProblem problem;
  ASSERT_TRUE(ParseVectorTable(GetParam().text, &table, &problem)) << problem.message;
  EXPECT_EQ(table.names, GetParam().names);
  EXPECT_EQ(table.values, GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Format, ReadsTable,
    ::testing::Values(
        GoodTable{"x: 1, 2\ny: a, b, c\n", {"x", "y"}, Rows{{"1", "2"}, {"a", "b", "c"}}},
        GoodTable{"# comment\n\n  \t\nx:1\n", {"x"}, Rows{{"1"}}},
        GoodTable{"x: 1\r\ny: 2\r\n", {"x", "y"}, Rows{{"1"}, {"2"}}},
        GoodTable{"x: 1\ry: 2\r", {"x", "y"}, Rows{{"1"}, {"2"}}},
        GoodTable{"x: 1\r\r\ny: 2\n\rz: 3", {"x", "y", "z"}, Rows{{"1"}, {"2"}, {"3"}}},
        GoodTable{"x: last line without line end", {"x"}, Rows{{"last line without line end"}}},
        GoodTable{"\xEF\xBB\xBFx: 1\n", {"x"}, Rows{{"1"}}},
        GoodTable{"  spaced name \t:  a b ,\tc  \n", {"spaced name"}, Rows{{"a b", "c"}}},
        GoodTable{"m: \"fast, cold\", \" padded \", \"\", \"say \"\"hi\"\"\"\n", {"m"},
                  Rows{{"fast, cold", " padded ", "", "say \"hi\""}}},
        GoodTable{"url: http://host:80/x\n", {"url"}, Rows{{"http://host:80/x"}}},
        GoodTable{"x: a # not a comment here\n", {"x"}, Rows{{"a # not a comment here"}}}));

// Lines count from 1; 0 marks a fault of the whole table, such as one without vectors.
struct BadTable {
  const char* text;
  int line;
  const char* message;
};

void PrintTo(const BadTable& table, std::ostream* out) { *out << ::testing::PrintToString(std::string(table.text)); }

class RefusesTable : public ::testing::TestWithParam<BadTable> {};

TEST_P(RefusesTable, WithItsLineAndReason) {
  VectorTable table;
  TableProblem problem;
  EXPECT_FALSE(ParseVectorTable(std::string(GetParam().text, std::strlen(GetParam().text)), &table,
                                &problem));
  EXPECT_EQ(problem.line, GetParam().line);
  EXPECT_EQ(problem.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Format, RefusesTable,
    ::testing::Values(
        BadTable{"", 0, "the table holds no vectors"},
        BadTable{"# only a comment\n\n", 0, "the table holds no vectors"},
        BadTable{"x: 1\nno colon here\n", 2, "no ':' between the vector's name and its values"},
        BadTable{"x: 1\rno colon here\r", 2, "no ':' between the vector's name and its values"},
        BadTable{"x: 1\r\n\r\n# c\rx : 2\n", 4,
                 "vector 'x' is already named on line 1; give each vector its own name"},
        BadTable{" : 1\n", 1, "the vector has no name before the ':'"},
        BadTable{"x:\n", 1, "vector 'x': no values after the colon"},
        BadTable{"x: 1, , 2\n", 1, "vector 'x': an empty value; write \"\" for an empty text"},
        BadTable{"x: 1, 2,\n", 1, "vector 'x': an empty value; write \"\" for an empty text"},
        BadTable{"x: \"open\n", 1, "vector 'x': a quoted value is not closed"},
        BadTable{"x: \"a\" b\n", 1, "vector 'x': text after a closing quote; put the whole value in quotes"},
        BadTable{"x: a\"b\n", 1,
                 "vector 'x': a quote inside an unquoted value; quote the value and write the quote twice"}));

// The length 7 must be given: built from the bare literal, the string would stop at the NUL and
// hold just "x: a", a good table.
TEST(VectorTableFormat, RefusesANulByte) {
  VectorTable table;
  TableProblem problem;
  EXPECT_FALSE(ParseVectorTable(std::string("x: a\0b\n", 7), &table, &problem));
  EXPECT_EQ(problem.message, "the file holds a NUL byte; a vector table is text");
}

TEST(VectorTableFormat, RefusesMoreCombinationsThanVecxmlCounts) {
  // 2^64 combinations: 64 vectors of two values; vecxml's 64-bit count saturates there.
  std::string text;
  // Each vector doubles the count, so v0 to v63 give 2^64, one more than a uint64_t can hold.
  for (int i = 0; i < 64; ++i) text += "v" + std::to_string(i) + ": 0, 1\n";
  VectorTable table;
  TableProblem problem;
  EXPECT_FALSE(ParseVectorTable(text, &table, &problem));
  EXPECT_EQ(problem.message, "2^64 - 1 combinations or more, past what vecxml counts");
  // v63 is the last line, so erasing from its name to the end leaves 63 vectors. The same table
  // object is parsed into again, so the second call must replace what the refused one left there,
  // or the count would not be 2^63.
  text.erase(text.rfind("v63"));  // 2^63, past a 32-bit count, is fine
  EXPECT_TRUE(ParseVectorTable(text, &table, &problem));
  EXPECT_EQ(station::CombinationCount(table), uint64_t(1) << 63);
}

// An empty list is not an error but stands for 0, 1, 2. In a given list, blanks around an index
// are ignored, and the second call replaces the order that the first one stored.
TEST(VectorTableOrder, EmptyListIsTheTablesOwnOrder) {
  std::vector<int32_t> order;
  std::string problem;
  ASSERT_TRUE(ParseOrder("", 3, &order, &problem));
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
  ASSERT_TRUE(ParseOrder(" 2, 0 ,1", 3, &order, &problem));
  EXPECT_EQ(order, (std::vector<int32_t>{2, 0, 1}));
}

// The number of positions is judged before repeats: "0,1,0" is refused for its three positions,
// not for naming 0 twice. A trailing comma makes a second, empty position, so "0," passes the
// count and fails as an index. The twenty nines do not fit in 64 bits and must be refused, not
// wrapped into range.
TEST(VectorTableOrder, RefusesWrongCountsAndIndexes) {
  struct Case {
    const char* list;
    const char* message;
  } cases[] = {
      {"0", "--order names 1 positions; the table has 2 vectors"},
      {"0,1,0", "--order names 3 positions; the table has 2 vectors"},
      {"0,2", "'2' in --order is not a vector index from 0 to 1"},
      {"0,-1", "'-1' in --order is not a vector index from 0 to 1"},
      {"0,", "'' in --order is not a vector index from 0 to 1"},
      {"0,x", "'x' in --order is not a vector index from 0 to 1"},
      {"0,99999999999999999999", "'99999999999999999999' in --order is not a vector index from 0 to 1"},
      // Each vector at one position, as vecxml's document shows every vector once.
      {"1,1", "--order gives vector 1 2 positions and vector 0 none; name each vector once"},
      {"0,0", "--order gives vector 0 2 positions and vector 1 none; name each vector once"},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> order;
    std::string problem;
    EXPECT_FALSE(ParseOrder(c.list, 2, &order, &problem)) << c.list;
    EXPECT_EQ(problem, c.message) << c.list;
  }
}

// The size vecxml's document has, worked out by hand for a small table.
TEST(VectorTableDocument, SizeCountsEveryLineOfEveryCombination) {
  // Two values times three make six combinations. Values of unequal length show up a size that
  // multiplies by the wrong count.
  VectorTable table{{"x", "yy"}, Rows{{"1", "22"}, {"a", "b", "c"}}};
  const std::string element = "<vector_element><value></value></vector_element>";
  // Six combinations; x's values each stand 3 times, yy's each twice.
  const uint64_t perCombination = std::string("<vector>").size() + 2 + std::string("</vector>").size() + 2 +
                                  2 * (element.size() + 2) + 1 + 2 + std::string("TR").size();
  // x's values are 1 and 2 bytes long and stand 3 times each, giving 9; yy's three values of 1
  // byte stand twice each, giving 6. Together that is 15 bytes.
  const uint64_t valueBytes = 3 * (1 + 2) + 2 * (1 + 1 + 1);
  const uint64_t expected = std::string("<root>").size() + 2 + std::string("</root>").size() + 2 +
                            6 * perCombination + valueBytes;
  // The frame takes 17 bytes and each combination 126 before its values, so the size is 17 + 6 *
  // 126 + 15 = 788. The second call shows yy's values at both positions, 12 bytes instead of 15,
  // so 785. ParseOrder would refuse the order {1, 1}; here it only serves to show that the values
  // move and the names do not.
  EXPECT_EQ(DocumentSize(table, {0, 1}, "TR", 2), expected);
  // The order moves values between positions, the names stay: yy's values under x's name.
  EXPECT_EQ(DocumentSize(table, {1, 1}, "TR", 2), expected - valueBytes + 2 * (2 * 3));
}

}  // namespace
