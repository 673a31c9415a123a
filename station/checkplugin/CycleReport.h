// CycleReport.h - what the child process of check-plugin tells its parent, line by line.
//
// The child writes a report file of its own, unbuffered, so that whatever ends the
// child, every line before is there: its findings as they are ("  ok    ...") and,
// between them, event lines that begin with '@': the entry point it is about to call,
// its return, each call's cluster, a crash, abort() or exit() caught in the child, each
// cycle's start and footprint, and the end. Standard output and error stay the plug-in's
// (and the platform's), so nothing the plug-in prints can pass for a finding or an event.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ProcessFootprint.h"

class ErrorCluster;

namespace station {

// The child's side. OpenCycleReport makes the file (false when it cannot), its stream
// for the child's findings; each Report writes one line to it.
bool OpenCycleReport(const std::string& path);
std::FILE* CycleReportStream();
void ReportCycle(int cycle);
void ReportEntering(const char* call);
void ReportReturned(const char* call);
void ReportCluster(const char* call, const ErrorCluster& error);
void ReportCrash(unsigned long exceptionCode, const std::string& where);
void ReportAbort();
void ReportExit();
void ReportFootprint(int cycle, const qel::ProcessFootprint& footprint);
void ReportFinished();

// What ended the child before it finished, as far as the child saw it.
enum class ChildEnd { kUnknown, kCrash, kAbort, kExit };

struct CallCluster {
  std::string call;
  bool status = false;
  long code = 0;
  std::string message;
};

// What the process held after a cycle.
struct CycleFootprint {
  int cycle = 0;
  qel::ProcessFootprint figures;
};

// The parent's side: the child's output read back.
struct CycleReport {
  std::vector<std::string> findings;   // the child's finding lines, in order
  std::vector<CallCluster> clusters;   // every call's cluster, in order
  std::vector<CycleFootprint> footprints;
  std::string openCall;                // entered and not returned when the child ended
  int cycle = 0;                       // the last cycle begun
  ChildEnd end = ChildEnd::kUnknown;
  unsigned long exceptionCode = 0;     // for kCrash
  std::string crashWhere;              // for kCrash: "module+0xoffset" or an address
  std::vector<std::string> output;     // the plug-in's own lines on standard output and error
  bool finished = false;
};

// The report file's text and the child's output read back.
CycleReport ReadCycleReport(const std::string& reportText, const std::string& output);

// "access violation" for 0xC0000005 and the other exceptions a plug-in meets, else
// "exception 0x...".
std::string ExceptionName(unsigned long code);

}  // namespace station
