#include "CycleReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ErrorCluster.h"
#include "Findings.h"

namespace station {
namespace {

std::FILE* g_report = nullptr;

void Event(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Event(const char* format, ...) {
  if (g_report == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::fputc('@', g_report);
  std::vfprintf(g_report, format, arguments);
  va_end(arguments);
  std::fputc('\n', g_report);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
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
    words >> footprint.cycle >> footprint.figures.tlsProbe >> footprint.figures.committedBytes >>
        footprint.figures.handles >> footprint.figures.liveThreads;
    report.footprints.push_back(footprint);
  } else if (event == "finished") {
    report.finished = true;
  }
}

}  // namespace

bool OpenCycleReport(const std::string& path) {
  g_report = std::fopen(path.c_str(), "w");
  if (g_report == nullptr) return false;
  std::setvbuf(g_report, nullptr, _IONBF, 0);  // every line in the file at once
  return true;
}

std::FILE* CycleReportStream() { return g_report; }

void ReportCycle(int cycle) { Event("cycle %d", cycle); }
void ReportEntering(const char* call) { Event("call %s", call); }
void ReportReturned(const char* call) { Event("returned %s", call); }

void ReportCluster(const char* call, const ErrorCluster& error) {
  Event("cluster %s %d %ld %s", call, error.Status() ? 1 : 0, error.Code(), OneLine(error.Source().CStr()).c_str());
}

void ReportCrash(unsigned long exceptionCode, const std::string& where) {
  Event("crash %08lX %s", exceptionCode, where.c_str());
}

void ReportAbort() { Event("abort"); }
void ReportExit() { Event("exit"); }

void ReportFootprint(int cycle, const qel::ProcessFootprint& footprint) {
  Event("footprint %d %lu %lld %lu %lu", cycle, footprint.tlsProbe, footprint.committedBytes, footprint.handles,
        footprint.liveThreads);
}

void ReportFinished() { Event("finished"); }

CycleReport ReadCycleReport(const std::string& reportText, const std::string& output) {
  CycleReport report;
  for (const std::string& line : LinesOf(reportText)) {
    if (line[0] == '@') {
      ReadEvent(line, report);
    } else if (IsFinding(line)) {
      report.findings.push_back(line);
    }
  }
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
  for (const Named& named : kNames) {
    if (named.code == code) return named.name;
  }
  char text[32];
  std::snprintf(text, sizeof text, "exception 0x%08lX", code);
  return text;
}

}  // namespace station
