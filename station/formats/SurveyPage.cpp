/*
 * Builds the survey's HTML page as one string, appended from top to bottom. SurveyPage writes the
 * head with Style's rules, then a Row per station made of Cells, then the legend. The class name
 * "state-" plus StateKey ties cells and legend to their colours, so all three must take the key
 * from the same function. Texts from the survey pass through Escaped on their way in; the results
 * of StateKey, StateWords and StateMeaning go in unchanged.
 */
#include "SurveyPage.h"

namespace station {
namespace {

// Light colours that black text reads on, told apart also by people who see no red.
struct StateColour {
  CopyState state;
  const char* background;
};
// A state without an entry here gets no colour rule from Style, and its cells keep the page's
// background.
constexpr StateColour kColours[] = {
    {CopyState::Same, "#c9efc9"},    {CopyState::Behind, "#ffd27a"},        {CopyState::Ahead, "#a8cdf7"},
    {CopyState::Missing, "#f7a6a6"}, {CopyState::NeverReleased, "#dcbaf2"}, {CopyState::Unreadable, "#c4c4c4"},
    {CopyState::None, "#ffffff"},
};
constexpr char kUnreachableColour[] = "#e88080";

// Both kinds of quote are replaced too, so the result fits attribute values as well as element
// text. Text must pass through once only: a second pass would escape the ampersands written by the
// first.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string Style() {
  std::string css =
      "body{font-family:Segoe UI,Arial,sans-serif;margin:1.5em;color:#111;background:#fff}"
      "table{border-collapse:collapse;margin-bottom:1.5em}"
      "th,td{border:1px solid #888;padding:.3em .6em;text-align:left;vertical-align:top;color:#111}"
      "thead th{background:#eee}"
      "td .state{font-weight:bold}"
      ".path{font-family:Consolas,monospace;font-size:90%}";
  for (const StateColour& colour : kColours) {
    css += std::string("td.state-") + StateKey(colour.state) + "{background:" + colour.background + "}";
  }
  return css + "td.state-unreachable{background:" + kUnreachableColour + "}";
}

std::string Cell(const LibraryCell& cell) {
  const std::string key = StateKey(cell.state);
  // Put together raw and escaped as a whole below, so the paths must not be escaped here.
  std::string title = "local: " + (cell.localThere ? cell.localPath : "none") +
                      "; released: " + (cell.releasedThere ? cell.releasedPath : "none");
  return "<td class=\"state-" + key + "\" data-library=\"" + Escaped(cell.library) + "\" data-state=\"" + key +
         "\" title=\"" + Escaped(title) + "\"><span class=\"state\">" + StateWords(cell.state) + "</span> " +
         Escaped(CellDetail(cell)) + "</td>";
}

// libraries is the number of library columns. Whatever the station's state, the cells must add up
// to the heading's width: the station, the libraries and the released folder.
std::string Row(const StationRow& row, size_t libraries) {
  std::string html = "<tr data-station=\"" + Escaped(row.station) + "\" data-differs=\"" +
                     (row.Differs() ? "true" : "false") + "\"><th scope=\"row\" class=\"path\">" +
                     Escaped(row.station) + "</th>";
  if (!row.reached) {
    // The extra column is the released folder: with 4 libraries this cell spans 5.
    return html + "<td colspan=\"" + std::to_string(libraries + 1) +
           "\" class=\"state-unreachable\" data-state=\"unreachable\"><span class=\"state\">unreachable</span> " +
           Escaped(row.problem) + "</td></tr>\n";
  }
  for (const LibraryCell& cell : row.cells) html += Cell(cell);
  // A station that was reached can still bring too few cells; one cell fills the gap, such as 3
  // columns for 1 cell out of 4.
  if (row.cells.size() < libraries) {
    html += "<td colspan=\"" + std::to_string(libraries - row.cells.size()) +
            "\" class=\"state-unreadable\" data-state=\"unreadable\"><span class=\"state\">unreadable</span> " +
            Escaped(row.problem) + "</td>";
  }
  // The problem is added here only when the row is complete; otherwise the filling cell already
  // shows it.
  html += "<td class=\"path\">" + Escaped(row.releasedFolder) +
          (row.problem.empty() || row.cells.size() < libraries ? "" : "<br>" + Escaped(row.problem)) + "</td>";
  return html + "</tr>\n";
}

}  // namespace

std::string SurveyPage(const LineSurvey& survey, const std::string& taken) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>Line survey</title>\n<style>" +
      Style() + "</style>\n</head>\n<body>\n<h1>Line survey</h1>\n<p>" + Escaped(taken) + ": " +
      std::to_string(survey.rows.size()) + " stations, " + std::to_string(survey.Differing()) +
      " differing from their released folder (listed first).</p>\n"
      "<table id=\"survey\">\n<thead><tr><th scope=\"col\">Station</th>";
  for (const std::string& library : survey.libraries) {
    html += "<th scope=\"col\">" + Escaped(library) + "</th>";
  }
  html += "<th scope=\"col\">Released folder</th></tr></thead>\n<tbody>\n";
  // Rows keep the survey's order. Nothing here sorts them, so the words "listed first" above
  // depend on the order of survey.rows.
  for (const StationRow& row : survey.rows) html += Row(row, survey.libraries.size());
  html += "</tbody>\n</table>\n<h2>States</h2>\n<table id=\"legend\">\n";
  for (CopyState state : kEveryState) {
    html += std::string("<tr><td class=\"state-") + StateKey(state) + "\" data-state=\"" + StateKey(state) +
            "\"><span class=\"state\">" + StateWords(state) + "</span></td><td>" + StateMeaning(state) +
            "</td></tr>\n";
  }
  // Unreachable is a property of a row and not a CopyState, so the loop over the states cannot
  // supply its legend line.
  html += std::string("<tr><td class=\"state-unreachable\" data-state=\"unreachable\"><span class=\"state\">"
                      "unreachable</span></td><td>the station's folder cannot be read</td></tr>\n");
  return html + "</table>\n</body>\n</html>\n";
}

}  // namespace station
