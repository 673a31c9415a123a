/*
 * Holds both ends of a text protocol: the Report functions format events as records that start
 * with '@', and ReadCycleReport turns the collected records back into a CycleReport. Event formats
 * a record and Deliver sends it; ReadEvent takes the same words apart, so a format string and its
 * branch there must change together. The records must be read in the order they were sent, because
 * later ones overwrite the open call, the cycle and the child's end.
 */
#include "CycleReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <windows.h>

#include "ChildChannel.h"
#include "ExitCodes.h"
#include "ErrorCluster.h"
#include "Findings.h"

namespace station {
namespace {

// A record that cannot be sent means the channel was closed under the child: nothing it
// says reaches check-plugin any more, so it ends, with a code that says why.
void Deliver(const char* record) {
  // A failed send alone does not end the child: while the channel is whole, the record is dropped
  // and the run goes on.
  if (!SendToParent(record) && ChannelToParentBroken()) {
    TerminateProcess(GetCurrentProcess(), kExitCycleChannelLost);
  }
}

// On the stack and formatted by the C run-time, which takes no heap for it: events are
// also sent from exception handlers.
void Event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text starts at the second character, so 1023 bytes are left for it with its terminator;
// vsnprintf cuts a longer one.
void Event(const char* format, ...) {
  char line[1024];
  line[0] = '@';
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line + 1, sizeof line - 1, format, arguments);
  va_end(arguments);
  Deliver(line);
}

// Faults after the first few say nothing new.
const size_t kFaultsKept = 8;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // The '\r' goes first, so that a blank line ended by "\r\n" is empty by the next test and is
    // dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The rest of a line after its first count words.
std::string Rest(const std::string& line, int words) {
  // Counts single spaces, each ending one word: for "@cluster Init 1 5 bad value" and 4 words, at
  // stops behind the fourth space and "bad value" is left. A line with fewer spaces gives "".
  size_t at = 0;
  for (int i = 0; i < words && at != std::string::npos; ++i) {
    at = line.find(' ', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? "" : line.substr(at);
}

// The eight characters are two spaces, a tag padded to four and two more spaces, as Findings::Say
// builds them for its sink.
bool IsFinding(const std::string& line) {
  for (const char* tag : {"  ok    ", "  note  ", "  WARN  ", "  FAIL  "}) {
    if (line.compare(0, 8, tag) == 0) return true;
  }
  return false;
}

// Takes a record that begins with '@', which is cut off before the words are read; an event of
// another name changes nothing.
void ReadEvent(const std::string& line, CycleReport& report) {
  std::istringstream words(line.substr(1));
  std::string event;
  words >> event;
  if (event == "cycle") {
    words >> report.cycle;
  } else if (event == "call") {
    words >> report.openCall;
  } else if (event == "returned") {
    // The name sent with the return is not compared: a return closes whichever call is open.
    report.openCall.clear();
  } else if (event == "cluster") {
    CallCluster cluster;
    int status = 0;
    words >> cluster.call >> status >> cluster.code;
    cluster.status = status != 0;
    // Four words are skipped: the event, the call, the status and the code. The message comes last
    // because it may hold spaces.
    cluster.message = Rest(line, 4);
    report.clusters.push_back(cluster);
  } else if (event == "crash") {
    report.end = ChildEnd::kCrash;
    // The code was written with %08lX, without a 0x, so it must be read as hexadecimal.
    words >> std::hex >> report.exceptionCode;
    report.crashWhere = Rest(line, 2);
  } else if (event == "abort") {
    report.end = ChildEnd::kAbort;
  } else if (event == "exit") {
    report.end = ChildEnd::kExit;
  } else if (event == "footprint") {
    CycleFootprint footprint;
    // The order must be that of ReportFootprint's format: six numbers with nothing to name them,
    // so a swap would go unnoticed.
    words >> footprint.cycle >> footprint.figures.tlsProbe >> footprint.figures.committedBytes >>
        footprint.figures.handles >> footprint.figures.liveThreads >> footprint.heapBytes;
    report.footprints.push_back(footprint);
  } else if (event == "fault") {
    CycleFault fault;
    std::string call, thread;
    words >> std::hex >> fault.code >> std::dec >> call >> thread;
    fault.where = Rest(line, 4);
    fault.call = call == "-" ? "" : call;
    fault.mainThread = thread == "main";
    // The record carries no cycle number; the fault belongs to the last cycle event read before
    // it.
    fault.cycle = report.cycle;
    if (report.faults.size() < kFaultsKept) report.faults.push_back(fault);
  } else if (event == "exiting") {
    report.exiting = true;
  } else if (event == "finished" || event == "stopped") {
    // A stop counts as finished too, so finished alone does not mean that the cycles all ran.
    report.finished = true;
    report.stopped = event == "stopped";
  }
}

}  // namespace

bool OpenCycleReport(std::string* problem) { return OpenChannelToParent(problem); }

void ReportFinding(const std::string& line) { Deliver(line.c_str()); }

void ReportCycle(int cycle) { Event("cycle %d", cycle); }
void ReportEntering(const char* call) { Event("call %s", call); }
void ReportReturned(const char* call) { Event("returned %s", call); }

void ReportCluster(const char* call, const ErrorCluster& error) {
  // The status travels as 1 or 0, which ReadEvent reads as an int; OneLine takes the line breaks
  // out of the message.
  Event("cluster %s %d %ld %s", call, error.Status() ? 1 : 0, error.Code(), OneLine(error.Source().CStr()).c_str());
}

void ReportCrash(unsigned long exceptionCode, const std::string& where) {
  Event("crash %08lX %s", exceptionCode, where.c_str());
}

void ReportAbort() { Event("abort"); }
void ReportExit() { Event("exit"); }

void ReportFault(unsigned long exceptionCode, const char* where, const char* call, bool mainThread) {
  // The "-" keeps the word count the same when no call is open; without it, ReadEvent would take
  // the thread for the call.
  Event("fault %08lX %s %s %s", exceptionCode, call != nullptr ? call : "-", mainThread ? "main" : "other", where);
}

void ReportExiting() { Event("exiting"); }

void ReportFootprint(int cycle, const qel::ProcessFootprint& footprint, long long heapBytes) {
  Event("footprint %d %lu %lld %lu %lu %lld", cycle, footprint.tlsProbe, footprint.committedBytes, footprint.handles,
        footprint.liveThreads, heapBytes);
}

void ReportFinished() { Event("finished"); }
void ReportStopped() { Event("stopped"); }

CycleReport ReadCycleReport(const std::vector<std::string>& records, const std::string& output) {
  CycleReport report;
  for (const std::string& line : records) {
    // An empty record has no first character to tell an event by.
    if (line.empty()) continue;
    if (line[0] == '@') {
      ReadEvent(line, report);
    } else if (IsFinding(line)) {
      report.findings.push_back(line);
    }
  }
  // The output is only split into lines, never searched for events, so a line of the plug-in's
  // that starts with '@' stays plain text.
  report.output = LinesOf(output);
  return report;
}

std::string ExceptionName(unsigned long code) {
  struct Named {
    unsigned long code;
    const char* name;
  };
  static const Named kNames[] = {
      {0xC0000005, "access violation"},
      {0xC0000094, "integer division by zero"},
      {0xC0000095, "integer overflow"},
      {0xC00000FD, "stack overflow"},
      {0xC000001D, "illegal instruction"},
      {0xC0000096, "privileged instruction"},
      {0x80000003, "breakpoint"},
      {0xC0000409, "stack buffer overrun"},
      {0xC0000374, "heap corruption"},
      {0xE06D7363, "uncaught Visual C++ exception"},
  };
  // A code that is not in the table is shown as its number: 0xC0000006 becomes "exception
  // 0xC0000006".
  for (const Named& named : kNames) {
    if (named.code == code) return named.name;
  }
  char text[32];
  std::snprintf(text, sizeof text, "exception 0x%08lX", code);
  return text;
}

}  // namespace station
