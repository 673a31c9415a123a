// LockRecord.h - the tool's own record of which of its processes holds the station lock,
// kept in a file of the temporary folder while it holds it. The lock's shared block
// forgets a holder that was killed as soon as no process has the block open; this record
// stays, so the next command can name the holder that ended while holding it (process id,
// program, since when) whether or not anyone was waiting then.
#pragma once

#include <stdint.h>

#include <string>

namespace station {

struct RecordedHolder {
  uint32_t processId = 0;
  std::string program;
  std::string since;  // local time it took the lock, "2027-01-01 03:55:01"
};

// Writes this process as the holder (after it took the lock).
void RecordThisHolder();
// Removes the record when it is this process's (when it lets go).
void ForgetThisHolder();

// True, with *holder, when the record names a process that has ended: it ended while
// holding the lock. The record is then removed, so it is said once.
bool TakeEndedHolder(RecordedHolder* holder);

// What a holder that ended while holding leaves behind, and what to do, said after its name.
const char kEndedHolderConsequence[] =
    ": what it left on the device is unknown; bring the device to a known state (its reset, or off and on) before "
    "the next test";

// "process 1234 (C:\Station\qelstation.exe), holding since 2027-01-01 03:55:01, ended while holding"
std::string Describe(const RecordedHolder& holder);

}  // namespace station
