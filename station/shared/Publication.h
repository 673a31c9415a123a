// Publication.h - libraries put into a released folder so that no station ever reads one
// half-written, all of them or none, each replaced copy kept in the history.
//
// The order is what makes it safe: every replaced copy is kept first; then every new file
// is written beside its target and flushed (qel::LockFile); only then is each renamed
// over its target, one step each, which a station reading the folder at any moment sees
// as the old file whole or the new one whole. When a rename fails, the files renamed
// before it are put back from their kept copies (or removed, where the name was new), so
// the folder ends as it began as far as the file system allows; what could not be put
// back is said. A rename that a reader holds off (a sharing violation) is tried again
// for up to two seconds first.
#pragma once

#include <string>
#include <vector>

#include "Console.h"
#include "ExitStatus.h"
#include "ReleasedFolder.h"

namespace station {

// One library on its way into the released folder.
struct ReleaseItem {
  std::string source;   // the file to release
  std::string name;     // its name in the released folder
  std::string version;  // its version ("1.2.0.0")
  std::string kind;     // what the log calls it: "publish", "forced" or "rollback"
  // What the folder holds under name now (ReadReleased fills them).
  bool replacing = false;
  std::string replaced;  // its version; "" when it has none
  // Where the replaced copy is kept: its version folder (PlaceReleases fills it).
  std::string keptAs;
};

// The released folder a command works on: given (--released DIR) when not empty, else the
// one the station's qel_dev.rsc names, as a full path. False with *problem.
bool ChooseReleasedFolder(const std::string& given, std::string* folder, std::string* problem);

// "" when the released folder can be read; else what stops it, naming the folder and what
// to do: it cannot be reached (a share or network down), or it is a file.
std::string WhyUnreachable(const ReleasedFolder& folder);

// ChooseReleasedFolder, then WhyUnreachable: what the commands that only read the released
// folder start with. False with *problem when there is no folder to read.
bool ChooseReachableReleasedFolder(const std::string& given, std::string* folder, std::string* problem);

// Fills item's replacing and replaced from the released folder.
void ReadReleased(const ReleasedFolder& folder, ReleaseItem* item);

// "" when the items can be written into the folder; else what stops it, naming the
// folder or file and what to do: WhyUnreachable, the folder or a
// released copy is marked read-only, or another program is still writing a released copy.
std::string WhyNotWritable(const ReleasedFolder& folder, const std::vector<ReleaseItem>& items);

// Puts every item in place as described above and logs each release; one line per item
// says what it did. False with *problem when nothing was released (or, said in *problem,
// not everything could be put back). A release that is in place but whose log could not
// be written gives true and the log's problem in *logProblem.
bool PlaceReleases(const ReleasedFolder& folder, std::vector<ReleaseItem>& items, Console& console,
                   std::string* problem, std::string* logProblem);

// WhyNotWritable, then PlaceReleases, with the outcome said in one line ("<verb> 2 files
// into '...'") or as the tool's fault, and, for --json, the document's "release".
ExitStatus ReleaseInto(const ReleasedFolder& folder, std::vector<ReleaseItem>& items, const char* verb,
                       Console& console);

}  // namespace station
