// CycleReport.h - what the child process of check-plugin tells its parent, record by record.
//
// The child sends each record through its channel to the parent (ChildChannel.h) as it
// goes, so that whatever ends the child, every record before is there: its findings as
// they are ("  ok    ...") and, between them, events that begin with '@': the entry point
// it is about to call, its return, each call's cluster, a fault raised in the plug-in's
// code (whether or not anything caught it), a crash, abort() or exit() caught in the
// child, the process's exit running, each cycle's start and footprint, and the end.
// Standard output and error stay the plug-in's (and the platform's), and nothing the
// plug-in writes anywhere can pass for a record.
#pragma once

#include <string>
#include <vector>

#include "ProcessFootprint.h"

class ErrorCluster;

namespace station {

// The child's side. OpenCycleReport opens the channel to the parent (false, with
// *problem, when this process has none); each Report sends one record.
bool OpenCycleReport(std::string* problem);
void ReportFinding(const std::string& line);
void ReportCycle(int cycle);
void ReportEntering(const char* call);
void ReportReturned(const char* call);
void ReportCluster(const char* call, const ErrorCluster& error);
void ReportCrash(unsigned long exceptionCode, const std::string& where);
void ReportAbort();
void ReportExit();
// A fault raised in the plug-in's code or during a call into it: its code, where, in
// which call ("-" between calls) and on which thread ("main" or "other").
void ReportFault(unsigned long exceptionCode, const char* where, const char* call, bool mainThread);
// The process's exit has begun (ExitProcess, or exit() on its way there).
void ReportExiting();
void ReportFootprint(int cycle, const qel::ProcessFootprint& footprint, long long heapBytes);
void ReportFinished();
// The child found a fault that leaves it unfit to go on, sent its findings, and ends now.
void ReportStopped();

// What ended the child before it finished, as far as the child saw it.
enum class ChildEnd { kUnknown, kCrash, kAbort, kExit };

// An exception raised in the plug-in's code or during a call into it.
struct CycleFault {
  unsigned long code = 0;
  std::string where;  // "module+0xoffset" or an address
  std::string call;   // the open call, "" between calls
  bool mainThread = true;
  int cycle = 0;
};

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
  long long heapBytes = 0;  // in use in the C run-time and process heaps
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
  std::vector<CycleFault> faults;      // the first few, in order
  bool exiting = false;                // the process's exit ran (not TerminateProcess)
  std::vector<std::string> output;     // the plug-in's own lines on standard output and error
  bool finished = false;               // the cycles ran to their end, or the child stopped on a finding
  bool stopped = false;                // the child stopped on a finding
};

// The child's records and its output read back.
CycleReport ReadCycleReport(const std::vector<std::string>& records, const std::string& output);

// "access violation" for 0xC0000005 and the other exceptions a plug-in meets, else
// "exception 0x...".
std::string ExceptionName(unsigned long code);

}  // namespace station
