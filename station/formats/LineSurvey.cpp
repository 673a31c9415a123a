/*
 * Turns the values of a survey into words, and orders and counts its rows. A cell's text is built
 * in layers: the state gives its words, CellDetail adds the versions, and CellText merges the two
 * for SurveyText, which lays out the table. StationRow::Differs is the one test behind both the
 * sorting and the count, so the two agree. Nothing here reads a station; the cells must be filled
 * in beforehand.
 */
#include "LineSurvey.h"

#include <algorithm>

namespace station {

const char* StateKey(CopyState state) {
  switch (state) {
    case CopyState::Same: return "same";
    case CopyState::Behind: return "behind";
    case CopyState::Ahead: return "ahead";
    case CopyState::Missing: return "missing";
    case CopyState::NeverReleased: return "never-released";
    case CopyState::Unreadable: return "unreadable";
    case CopyState::None: return "none";
  }
  // Reached only by a value outside the enumeration, as each named state returns from the switch.
  return "none";
}

const char* StateWords(CopyState state) {
  return state == CopyState::NeverReleased ? "never released" : StateKey(state);
}

const char* StateMeaning(CopyState state) {
  switch (state) {
    case CopyState::Same: return "the station runs the released version";
    case CopyState::Behind: return "the station's copy is older than the released one";
    case CopyState::Ahead: return "the station's copy is newer than the released one";
    case CopyState::Missing: return "released, but the station has no copy";
    case CopyState::NeverReleased: return "the station has a copy that the released folder lacks";
    case CopyState::Unreadable: return "a copy is there, but its version cannot be read";
    case CopyState::None: return "neither the station nor its released folder has it";
  }
  return "";
}

// Whenever the state is neither Missing, Unreadable nor None, a known local version comes first in
// the result. CellText relies on that when it cuts the version off again.
std::string CellDetail(const LibraryCell& cell) {
  const std::string released = "(released " + cell.releasedVersion + ")";
  switch (cell.state) {
    case CopyState::Same: return cell.localVersion.empty() ? "(no version, same bytes)" : cell.localVersion;
    case CopyState::Behind:
    case CopyState::Ahead: return cell.localVersion + " " + released;
    case CopyState::Missing: return released;
    case CopyState::NeverReleased: return cell.localVersion.empty() ? "(no version)" : cell.localVersion;
    case CopyState::Unreadable:
      // When both copies lack a version, the local one is named.
      return cell.localThere && cell.localVersion.empty() ? "(local copy)" : "(released copy)";
    case CopyState::None: return "";
  }
  return "";
}

std::string CellText(const LibraryCell& cell) {
  if (cell.state == CopyState::None) return "-";
  const std::string detail = CellDetail(cell);
  const bool versionFirst = !cell.localVersion.empty() && cell.state != CopyState::Unreadable;
  if (versionFirst) {
    const std::string rest = detail.substr(cell.localVersion.size());
    return cell.localVersion + " " + StateWords(cell.state) + rest;
  }
  return std::string(StateWords(cell.state)) + (detail.empty() ? "" : " " + detail);
}

bool StationRow::Differs() const {
  // Tested first because a station that could not be surveyed may have no cells, and an empty list
  // alone would count as not differing.
  if (!problem.empty()) return true;
  return std::any_of(cells.begin(), cells.end(), [](const LibraryCell& cell) {
    return cell.state != CopyState::Same && cell.state != CopyState::None;
  });
}

void LineSurvey::PutDifferingFirst() {
  std::stable_partition(rows.begin(), rows.end(), [](const StationRow& row) { return row.Differs(); });
}

int LineSurvey::Differing() const {
  return int(std::count_if(rows.begin(), rows.end(), [](const StationRow& row) { return row.Differs(); }));
}

std::string SurveyText(const LineSurvey& survey) {
  std::vector<std::vector<std::string>> table;
  table.push_back({"station"});
  table[0].insert(table[0].end(), survey.libraries.begin(), survey.libraries.end());
  table[0].push_back("released folder");
  for (const StationRow& row : survey.rows) {
    std::vector<std::string> line = {row.station};
    if (!row.reached) {
      line.push_back("unreachable");
    } else {
      for (const LibraryCell& cell : row.cells) line.push_back(CellText(cell));
      if (row.cells.empty()) line.push_back("not surveyed");
      // Fills up short rows with empty cells so that the released folder lands in the last column:
      // with 3 libraries the line is brought to 4 cells and the folder becomes the fifth.
      line.resize(survey.libraries.size() + 1);
      line.push_back(row.releasedFolder.empty() ? "?" : row.releasedFolder);
    }
    table.push_back(line);
  }
  std::vector<size_t> widths;
  for (const std::vector<std::string>& line : table) {
    for (size_t column = 0; column < line.size(); ++column) {
      // Lines differ in length, an unreachable station having just two cells, so the list of
      // widths grows as longer lines turn up.
      if (widths.size() <= column) widths.push_back(0);
      widths[column] = std::max(widths[column], line[column].size());
    }
  }
  std::string text;
  for (const std::vector<std::string>& line : table) {
    std::string shown;
    for (size_t column = 0; column < line.size(); ++column) {
      shown += line[column];
      // Pads to the column's width plus a gap of two: a cell of 4 characters in a column of 7 gets
      // 5 spaces. The width is the column's maximum, so the subtraction cannot go below zero.
      if (column + 1 < line.size()) shown += std::string(widths[column] - line[column].size() + 2, ' ');
    }
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    text += shown + "\n";
  }
  for (const StationRow& row : survey.rows) {
    if (!row.problem.empty()) text += row.station + ": " + row.problem + "\n";
  }
  return text;
}

}  // namespace station
