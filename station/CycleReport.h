// CycleReport.h - what the child process of check-plugin tells its parent, line by line.
//
// The child prints its findings as they are ("  ok    ...") and, between them, event
// lines that begin with '@': the entry point it is about to call, its return, each call's
// cluster, a crash, abort() or exit() caught in the child, each cycle's start and
// footprint, and the end. Each event is flushed before the child goes on, so whatever
// ends the child, the parent knows the call it was in. Every other line is the plug-in's
// own output (or the platform's).
#pragma once

#include <string>
#include <vector>

class ErrorCluster;

namespace station {

// The child's side: each writes one line to standard output and flushes it.
void ReportCycle(int cycle);
void ReportEntering(const char* call);
void ReportReturned(const char* call);
void ReportCluster(const char* call, const ErrorCluster& error);
void ReportCrash(unsigned long exceptionCode, const std::string& where);
void ReportAbort();
void ReportExit();
void ReportFootprint(int cycle, unsigned long tlsSlot, unsigned long privateBytes, unsigned long handles,
                     unsigned long threads);
void ReportFinished();

// What ended the child before it finished, as far as the child saw it.
enum class ChildEnd { kUnknown, kCrash, kAbort, kExit };

struct CallCluster {
  std::string call;
  bool status = false;
  long code = 0;
  std::string message;
};

struct CycleFootprint {
  int cycle = 0;
  unsigned long tlsSlot = 0;       // the index a probe TlsAlloc gets after the cycle
  unsigned long privateBytes = 0;  // the process's private memory after the cycle
  unsigned long handles = 0;       // open kernel handles after the cycle
  unsigned long threads = 0;       // live threads after the cycle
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
  std::vector<std::string> lastOutput; // the plug-in's own lines since openCall was entered
  bool finished = false;
};

CycleReport ReadCycleReport(const std::string& output);

// "access violation" for 0xC0000005 and the other exceptions a plug-in meets, else
// "exception 0x...".
std::string ExceptionName(unsigned long code);

}  // namespace station
