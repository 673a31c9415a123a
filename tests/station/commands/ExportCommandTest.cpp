// qelstation export, in fresh processes: a table through vecxml's run routine into an XML
// file, and each kind of bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::FileExists;
using testing_support::HasLine;
using testing_support::Lines;
using testing_support::ToolStation;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A station with the tool and vecxml.dll, and a small table.
class ExportStation : public ToolStation {
 public:
  explicit ExportStation(const std::string& name) : ToolStation(name, "") {
    Copy(BinDirectory() + "vecxml.dll");
    Write("table.txt", "# two vectors\nx: 1, 2\ny: a, \"b, c\"\n");
  }
};

std::string Combination(const std::string& x, const std::string& y, const std::string& trailer = "") {
  return "<vector>\r\n<vector_element>x<value>" + x + "</value></vector_element>\r\n" +
         "<vector_element>y<value>" + y + "</value></vector_element>\r\n" + trailer + "</vector>\r\n";
}

TEST(ExportCommand, WritesEveryCombinationIntoTheNamedFile) {
  ExportStation station("export-normal");
  ChildResult result = station.Run({"export", "table.txt", "-o", "out.xml"});
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  EXPECT_TRUE(HasLine(result, "table: table.txt, 2 vectors, 4 combinations")) << result.output;
  EXPECT_TRUE(HasLine(result, "CINRun: no error")) << result.output;
  EXPECT_TRUE(HasLine(result, "XML file: " + (station / "out.xml"))) << result.output;
  EXPECT_EQ(result.output.find("writing the XML file"), std::string::npos) << "no progress into a pipe";
  EXPECT_EQ(ReadFile(station / "out.xml"), "<root>\r\n" + Combination("1", "a") + Combination("1", "b, c") +
                                               Combination("2", "a") + Combination("2", "b, c") + "</root>\r\n");
}

TEST(ExportCommand, OrderAndTrailerReachVecxml) {
  ExportStation station("export-order");
  ChildResult result = station.Run({"export", "table.txt", "-o", "out.xml", "--order", "1,0", "--trailer", "T"});
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  // The names stay in place; the values come from the rows the order names.
  EXPECT_EQ(ReadFile(station / "out.xml"), "<root>\r\n" + Combination("a", "1", "T") + Combination("b, c", "1", "T") +
                                               Combination("a", "2", "T") + Combination("b, c", "2", "T") +
                                               "</root>\r\n");
}

TEST(ExportCommand, WithoutAFileVecxmlMakesATemporaryOneWhosePathIsPrinted) {
  ExportStation station("export-temporary");
  ChildResult result = station.Run({"export", "table.txt"});
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  std::string path;
  for (const std::string& line : Lines(result.output)) {
    if (line.rfind("XML file: ", 0) == 0) path = line.substr(10);
  }
  ASSERT_NE(path.find("\\HWT"), std::string::npos) << result.output;
  EXPECT_EQ(ReadFile(path).rfind("<root>\r\n<vector>\r\n", 0), 0u);
  DeleteFileA(path.c_str());
}

// Bad input: a clear message, a non-zero code, and no file.
TEST(ExportCommand, RefusesBadInputWithAMessage) {
  struct Case {
    const char* name;
    const char* table;  // written as table.txt; nullptr: none
    std::vector<std::string> arguments;
    unsigned long exitCode;
    std::string line;
  } cases[] = {
      {"export-malformed", "x: 1\nno colon\n", {"export", "table.txt", "-o", "out.xml"}, 2,
       "qelstation: table.txt:2: no ':' between the vector's name and its values"},
      {"export-empty", "# nothing\n", {"export", "table.txt", "-o", "out.xml"}, 2,
       "qelstation: table.txt: the table holds no vectors"},
      {"export-missing", nullptr, {"export", "absent.txt", "-o", "out.xml"}, 2,
       "qelstation: cannot read the table 'absent.txt'"},
      {"export-order", "x: 1\ny: 2\n", {"export", "table.txt", "-o", "out.xml", "--order", "0"}, 64,
       "qelstation: --order names 1 positions; the table has 2 vectors"},
      {"export-no-folder", "x: 1\n", {"export", "table.txt", "-o", "absent\\out.xml"}, 2,
       "CINRun: error 42: Error Opening XML Temp file"},
  };
  for (const Case& c : cases) {
    ExportStation station(c.name);
    DeleteFileA((station / "table.txt").c_str());
    if (c.table != nullptr) station.Write("table.txt", c.table);
    ChildResult result = station.Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.output;
    EXPECT_TRUE(HasLine(result, c.line)) << c.name << "\n" << result.output;
    EXPECT_FALSE(FileExists(station / "out.xml")) << c.name;
  }
}

TEST(ExportCommand, WithoutVecxmlBesideTheProgramIsAnError) {
  ExportStation station("export-no-vecxml");
  DeleteFileA((station / "vecxml.dll").c_str());
  ChildResult result = station.Run({"export", "table.txt", "-o", "out.xml"});
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  EXPECT_NE(result.output.find("qelstation: cannot load vecxml.dll beside this program"), std::string::npos)
      << result.output;
}

}  // namespace
