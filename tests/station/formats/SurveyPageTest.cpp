// The line survey's values, text table and page, without Windows: the order of the rows,
// the words of each state, and a page that a hostile station name cannot break out of.
#include <gtest/gtest.h>

#include <string>

#include "LineSurvey.h"
#include "SurveyPage.h"

namespace station {
namespace {

// Builds one cell whose presence flags follow from the state, not from the versions. Missing
// clears localThere, NeverReleased clears releasedThere, None clears both, and the other states
// set both. An Unreadable cell therefore has both copies there even when one version is empty.
LibraryCell Cell(const std::string& library, CopyState state, const std::string& local, const std::string& released) {
  LibraryCell cell;
  cell.library = library;
  cell.state = state;
  cell.localVersion = local;
  cell.releasedVersion = released;
  cell.localThere = state != CopyState::Missing && state != CopyState::None;
  cell.releasedThere = state != CopyState::NeverReleased && state != CopyState::None;
  return cell;
}

StationRow Row(const std::string& name, CopyState state) {
  StationRow row;
  row.station = name;
  row.reached = true;
  row.cells = {Cell("acme.dll", state, "1.0.0.0", "1.1.0.0")};
  return row;
}

TEST(LineSurvey, PutsTheStationsThatDifferFirstKeepingTheOrderGiven) {
  LineSurvey survey;
  survey.libraries = {"acme.dll"};
  survey.rows = {Row("A", CopyState::Same), Row("B", CopyState::Behind), Row("C", CopyState::None),
                 Row("D", CopyState::Missing), Row("E", CopyState::Same)};
  // A station with a problem and no cells must still count as differing, though it has no copy
  // state to judge by.
  StationRow gone;
  gone.station = "F";
  gone.problem = "cannot reach the station folder";
  survey.rows.push_back(gone);
  survey.PutDifferingFirst();
  std::string order;
  for (const StationRow& row : survey.rows) order += row.station;
  // B (Behind), D (Missing) and F (the problem) move to the front, which also makes the three that
  // Differing counts. A, C and E keep their order behind them, so None is no difference.
  EXPECT_EQ(order, "BDFACE");
  EXPECT_EQ(survey.Differing(), 3);
}

TEST(LineSurvey, SaysEachStateInWordsWithTheVersionsCompared) {
  // The two Unreadable rows differ only in which version is empty, and the text blames the copy
  // without one: an empty local version gives "local copy", an empty released version "released
  // copy".
  const struct {
    CopyState state;
    const char* local;
    const char* released;
    const char* text;
  } cases[] = {
      {CopyState::Same, "1.1.0.0", "1.1.0.0", "1.1.0.0 same"},
      {CopyState::Same, "", "", "same (no version, same bytes)"},
      {CopyState::Behind, "1.0.0.0", "1.1.0.0", "1.0.0.0 behind (released 1.1.0.0)"},
      {CopyState::Ahead, "1.2.0.0", "1.1.0.0", "1.2.0.0 ahead (released 1.1.0.0)"},
      {CopyState::Missing, "", "1.1.0.0", "missing (released 1.1.0.0)"},
      {CopyState::NeverReleased, "1.0.0.0", "", "1.0.0.0 never released"},
      {CopyState::Unreadable, "", "1.1.0.0", "unreadable (local copy)"},
      {CopyState::Unreadable, "1.0.0.0", "", "unreadable (released copy)"},
      {CopyState::None, "", "", "-"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(CellText(Cell("acme.dll", each.state, each.local, each.released)), each.text);
  }
}

TEST(SurveyPage, EscapesWhatTheStationsNameAndCarriesEachStateBeyondItsColour) {
  LineSurvey survey;
  // The quote in the library's name would end an HTML attribute early if it were written as it
  // stands, so the page must turn it into &quot;.
  survey.libraries = {"a\"b.dll"};
  StationRow row = Row("\\\\srv\\<script>alert(1)</script>&", CopyState::Behind);
  row.cells[0].library = "a\"b.dll";
  row.releasedFolder = "\\\\srv\\line's\\";
  StationRow gone;
  gone.station = "gone";
  gone.problem = "cannot reach '<x>'";
  survey.rows = {row, gone};
  const std::string page = SurveyPage(survey, "Taken now");
  // Finding no raw markup is not enough, since a page that dropped the names would pass too. The
  // later searches require the same names in their escaped form.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<x>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;"), std::string::npos);
  // The state must appear as a data attribute, as a class and as a word in the cell, so it can be
  // read without its colour.
  EXPECT_NE(page.find("data-library=\"a&quot;b.dll\" data-state=\"behind\""), std::string::npos);
  EXPECT_NE(page.find("<td class=\"state-behind\""), std::string::npos);
  EXPECT_NE(page.find("<span class=\"state\">behind</span> 1.0.0.0 (released 1.1.0.0)"), std::string::npos);
  // The unreachable row spans the libraries and the released folder's column.
  EXPECT_NE(page.find("<td colspan=\"2\" class=\"state-unreachable\" data-state=\"unreachable\">"), std::string::npos);
  EXPECT_NE(page.find("line&#39;s"), std::string::npos);
  // The page must stand alone: no attribute may load or link to another file. The leading space
  // keeps the search to whole attribute names.
  EXPECT_EQ(page.find(" src="), std::string::npos);
  EXPECT_EQ(page.find(" href="), std::string::npos);
}

}  // namespace
}  // namespace station
