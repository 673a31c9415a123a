// ReleasedFolder.h - the released folder that a line of stations copies its libraries
// from, and the history of releases kept inside it.
//
// Layout, inside the released folder R:
//   R\<name>                              the released copy every station compares with
//   R\history\<name>\<version>\<name>     each copy that a release replaced, by version
//   R\history\<name>\releases.log         one line per release: when, what, by whom
// A replaced copy without version information is kept under "unversioned". A version that
// is kept already with other bytes (a forced release of the same version) is kept beside
// it as "<version> (2)", "(3)", ...: nothing that was released is lost.
// Stations read only R\<name>; the history folder is the tool's alone.
#pragma once

#include <string>
#include <vector>

namespace station {

// One release of a library, as its log keeps it.
struct ReleaseRecord {
  std::string time;      // UTC, "2027-01-01 03:40:12"
  std::string kind;      // "publish", "forced" (over a newer or equal copy), "rollback"
  std::string version;   // the version released
  std::string replaced;  // the version it replaced; "" when the name was new
  std::string keptAs;    // the version folder the replaced copy is kept in; "" for none
  std::string user;
  std::string host;
};

// A record of a release made now by this user on this computer.
ReleaseRecord NewRecord(const std::string& kind, const std::string& version, const std::string& replaced,
                        const std::string& keptAs);

class ReleasedFolder {
 public:
  // path: the folder, with or without its final backslash.
  explicit ReleasedFolder(const std::string& path);

  const std::string& Path() const { return path_; }  // with a trailing backslash
  std::string Released(const std::string& name) const { return path_ + name; }
  std::string HistoryOf(const std::string& name) const { return path_ + "history\\" + name + "\\"; }
  std::string Kept(const std::string& name, const std::string& versionFolder) const {
    return HistoryOf(name) + versionFolder + "\\" + name;
  }

  // The version folders kept for name that hold their copy, oldest version first.
  std::vector<std::string> KeptVersions(const std::string& name) const;

  // The releases of name as logged, oldest first; none when nothing was logged. False
  // with *problem when the log is there but cannot be read.
  bool Records(const std::string& name, std::vector<ReleaseRecord>* records, std::string* problem) const;

  // Copies the released copy of name, whose version is version ("" for none), into its
  // history, unless that version is kept there already with the same bytes; *versionFolder
  // is the folder it is kept in. False with *problem naming the folder that could not be
  // made or written.
  bool KeepReleased(const std::string& name, const std::string& version, std::string* versionFolder,
                    std::string* problem) const;

  // Adds records at the end of name's log (the whole log written anew beside, then put in
  // place). False with *problem naming the log.
  bool Log(const std::string& name, const std::vector<ReleaseRecord>& records, std::string* problem) const;

 private:
  std::string path_;
};

}  // namespace station
