// CrashReport.h - what the tool's own processes (the tool, check-plugin's child) do when an
// exception reaches no handler: no platform dialog and no debugger that waits, but the
// caller's report of the crash, which then ends the process with its own code.
#pragma once

#include <stdint.h>

#include <string>

namespace station {

// Where a crash happened: the exception's code and address, and the module that holds the
// address (its full path, "" outside every module) with the offset into it.
struct CrashSite {
  unsigned long code = 0;
  const void* address = nullptr;
  std::string module;
  uintptr_t offset = 0;

  // "name+0xOFFSET" inside a module, the bare address outside.
  std::string ShortPlace() const;
  // The same with the module's full path.
  std::string FullPlace() const;

 private:
  std::string Place(bool fullPath) const;
};

// From now on every exception that no handler takes calls report with its site; report
// must end the process (TerminateProcess or ExitProcess with the caller's code).
void ReportCrashesThrough(void (*report)(const CrashSite& site));

}  // namespace station
