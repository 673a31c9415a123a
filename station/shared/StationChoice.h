// StationChoice.h - which station folder the tool works on, and the qel_dev.dll it uses
// there: qel_dev finds qel_dev.rsc beside the qel_dev.dll that is loaded.
#pragma once

#include <string>

namespace station {

// StationChoice::why of a station found in the current folder.
constexpr char kChosenByCurrentFolder[] = "the current folder";

struct StationChoice {
  std::string folder;  // full path with a trailing backslash
  std::string why;     // "--station", "the current folder", "this program's folder"
};

// --station DIR when given (it must hold qel_dev.dll); else the current folder when it
// holds qel_dev.dll and qel_dev.rsc; else this program's folder. False with *problem
// saying what to do.
bool ChooseStation(const std::string& given, StationChoice* choice, std::string* problem);

// Loads the station's qel_dev.dll, before any call into qel_dev: the program binds to
// qel_dev.dll on its first call, and then takes the one already loaded. False with
// *problem when it cannot, or when qel_dev would read another station's qel_dev.rsc.
bool LoadStationLibrary(const StationChoice& choice, std::string* problem);

// path made absolute against the current folder, of any length; path itself when Windows
// cannot make it one.
std::string FullPath(const std::string& path);

// FullPath with a trailing backslash ("." is the current folder).
std::string FullFolder(const std::string& path);

// The folder of this program, with a trailing backslash.
std::string ProgramFolder();

// "1.0.0.0" from a module's fixed file version, through qel_dev's reader; "" when the
// file has none.
std::string FileVersionOf(const std::string& path);

bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);

}  // namespace station
