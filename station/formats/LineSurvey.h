// LineSurvey.h - which version of each library every station of a line runs, against the
// released folder that station names: the table that survey prints as text, as JSON and
// as a page. Only values: the survey command reads the stations and fills it.
#pragma once

#include <string>
#include <vector>

namespace station {

// A station's copy of a library against the released copy.
enum class CopyState {
  Same,           // the released version (without versions: the released file's very bytes)
  Behind,         // older than the released copy
  Ahead,          // newer than the released copy
  Missing,        // released, but the station has no copy
  NeverReleased,  // the station has a copy, the released folder none
  Unreadable,     // a copy is there but its version cannot be read (or the released folder
                  // cannot); two copies without version that differ
  None,           // neither has it
};

// One spelling per state for machines and pages ("never-released"), one for people
// ("never released").
const char* StateKey(CopyState state);
const char* StateWords(CopyState state);
// What the state means, for a legend.
const char* StateMeaning(CopyState state);
constexpr CopyState kEveryState[] = {CopyState::Same,          CopyState::Behind,     CopyState::Ahead,
                                     CopyState::Missing,       CopyState::NeverReleased, CopyState::Unreadable,
                                     CopyState::None};

struct LibraryCell {
  std::string library;
  CopyState state = CopyState::None;
  std::string localPath, localVersion;  // version "" when there is none or no copy
  std::string releasedPath, releasedVersion;
  bool localThere = false, releasedThere = false;
};

// What a cell shows besides its state's words: "1.0.0.0 (released 1.0.0.1)" for behind,
// "(released 1.0.0.1)" for missing, "(local copy)" for unreadable, ...
std::string CellDetail(const LibraryCell& cell);
// The state's words and the detail, in the order a table reads: "1.0.0.0 behind
// (released 1.0.0.1)", "missing (released 1.0.0.1)", "unreadable (local copy)".
std::string CellText(const LibraryCell& cell);

struct StationRow {
  std::string station;         // as the command line or the list file gave it
  std::string folder;          // full, with its final backslash
  bool reached = false;        // the folder could be read at all
  std::string problem;         // why the station or its released folder could not be surveyed; "" when none
  std::string releasedFolder;  // as its qel_dev.rsc names it, made full
  std::string localFolder;
  std::vector<LibraryCell> cells;  // one per library of the survey, in its order

  // Anything to look at: a problem, or a cell that is not the released version.
  bool Differs() const;
};

struct LineSurvey {
  std::vector<std::string> libraries;  // the columns: qel_dev.dll, vecxml.dll, then the plug-ins
  std::vector<StationRow> rows;

  // Stations that differ first, each group in the order given.
  void PutDifferingFirst();
  int Differing() const;
};

// The survey as a text table, one station a line, and the stations' problems below it.
std::string SurveyText(const LineSurvey& survey);

}  // namespace station
