/*
 * Turns an exception that no handler took into a CrashSite and hands it to one process-wide
 * callback. ReportCrashesThrough stores the callback before it installs the filter, so the filter
 * can call it without a null check.
 */
#include "CrashReport.h"

#include <windows.h>

#include <cstdio>

#include "ModulePath.h"
#include "PathParts.h"

namespace station {
namespace {

void (*g_report)(const CrashSite&) = nullptr;

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  CrashSite site;
  site.code = record.ExceptionCode;
  site.address = record.ExceptionAddress;
  if (void* module = qel::ModuleHolding(record.ExceptionAddress)) {
    site.module = qel::ModulePath(module);
    // Counted from the module's base, so it stays comparable when the module loads elsewhere:
    // address 0x10001A2B in a module at 0x10000000 gives "+0x1A2B".
    site.offset = static_cast<uintptr_t>(static_cast<const char*>(site.address) - static_cast<const char*>(module));
  }
  g_report(site);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

std::string CrashSite::Place(bool fullPath) const {
  char text[32];
  if (module.empty()) {
    std::snprintf(text, sizeof text, "%p", address);
    return text;
  }
  std::snprintf(text, sizeof text, "+0x%lX", static_cast<unsigned long>(offset));
  return (fullPath ? module : qel::FileNamePart(module)) + text;
}

std::string CrashSite::ShortPlace() const { return Place(false); }
std::string CrashSite::FullPlace() const { return Place(true); }

void ReportCrashesThrough(void (*report)(const CrashSite& site)) {
  g_report = report;
  SetUnhandledExceptionFilter(OnUnhandledException);
}

}  // namespace station
