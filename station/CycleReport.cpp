#include "CycleReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ErrorCluster.h"
#include "Findings.h"

namespace station {
namespace {

void Event(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Event(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::fputc('@', stdout);
  std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The rest of a line after its first count words.
std::string Rest(const std::string& line, int words) {
  size_t at = 0;
  for (int i = 0; i < words && at != std::string::npos; ++i) {
    at = line.find(' ', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? "" : line.substr(at);
}

bool IsFinding(const std::string& line) {
  // Eight characters as Findings::Say lays them out: two spaces, a tag padded to four, two spaces.
  for (const char* tag : {"  ok    ", "  note  ", "  WARN  ", "  FAIL  "}) {
    if (line.compare(0, 8, tag) == 0) return true;
  }
  return false;
}

void ReadEvent(const std::string& line, CycleReport& report) {
  std::istringstream words(line.substr(1));
  std::string event;
  words >> event;
  if (event == "cycle") {
    words >> report.cycle;
  } else if (event == "call") {
    words >> report.openCall;
    report.lastOutput.clear();
  } else if (event == "returned") {
    report.openCall.clear();
  } else if (event == "cluster") {
    CallCluster cluster;
    int status = 0;
    words >> cluster.call >> status >> cluster.code;
    cluster.status = status != 0;
    cluster.message = Rest(line, 4);
    report.clusters.push_back(cluster);
  } else if (event == "crash") {
    report.end = ChildEnd::kCrash;
    words >> std::hex >> report.exceptionCode;
    report.crashWhere = Rest(line, 2);
  } else if (event == "abort") {
    report.end = ChildEnd::kAbort;
  } else if (event == "exit") {
    report.end = ChildEnd::kExit;
  } else if (event == "footprint") {
    CycleFootprint footprint;
    words >> footprint.cycle >> footprint.tlsSlot >> footprint.privateBytes >> footprint.handles >>
        footprint.threads;
    report.footprints.push_back(footprint);
  } else if (event == "finished") {
    report.finished = true;
  }
}

}  // namespace

void ReportCycle(int cycle) { Event("cycle %d", cycle); }
void ReportEntering(const char* call) { Event("call %s", call); }
void ReportReturned(const char* call) { Event("returned %s", call); }

void ReportCluster(const char* call, const ErrorCluster& error) {
  // A line break in the message would split the event, and its second half would be lost to the
  // reader; OneLine prevents that.
  Event("cluster %s %d %ld %s", call, error.Status() ? 1 : 0, error.Code(), OneLine(error.Source().CStr()).c_str());
}

void ReportCrash(unsigned long exceptionCode, const std::string& where) {
  Event("crash %08lX %s", exceptionCode, where.c_str());
}

void ReportAbort() { Event("abort"); }
void ReportExit() { Event("exit"); }

void ReportFootprint(int cycle, unsigned long tlsSlot, unsigned long privateBytes, unsigned long handles,
                     unsigned long threads) {
  Event("footprint %d %lu %lu %lu %lu", cycle, tlsSlot, privateBytes, handles, threads);
}

void ReportFinished() { Event("finished"); }

CycleReport ReadCycleReport(const std::string& output) {
  CycleReport report;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '@') {
      ReadEvent(line, report);
    } else if (IsFinding(line)) {
      report.findings.push_back(line);
    } else if (!line.empty()) {
      report.lastOutput.push_back(line);
    }
  }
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
  for (const Named& named : kNames) {
    if (named.code == code) return named.name;
  }
  char text[32];
  std::snprintf(text, sizeof text, "exception 0x%08lX", code);
  return text;
}

}  // namespace station
