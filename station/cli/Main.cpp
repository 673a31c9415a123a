// Main.cpp - qelstation.exe: the station tool. Everything but the console is in the library.
#include <windows.h>

#include <delayimp.h>

#include <cstdio>
#include <io.h>

#include "Commands.h"
#include "CrashReport.h"
#include "ResourceFileSearch.h"

namespace {

// qel_dev.dll is bound at the first call: to the copy the tool loaded for its station.
FARPROC WINAPI BindToLoadedQelDev(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary || lstrcmpiA(info->szDll, qel::kLibraryFileName) != 0) return nullptr;
  return reinterpret_cast<FARPROC>(GetModuleHandleA(qel::kLibraryFileName));
}

// A crash ends the tool with its own code and says where.
void ReportCrash(const station::CrashSite& site) {
  std::fflush(stdout);
  std::printf("qelstation: crashed: exception 0x%08lX at %p in %s\n", site.code, site.address,
              site.module.empty() ? "an unknown module" : site.module.c_str());
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), station::kExitCrashed);
}

}  // namespace

extern "C" PfnDliHook __pfnDliNotifyHook2;

int main(int argc, char** argv) {
  // No dialog may wait for a click: not for a missing DLL, a bad file or a crash. Child
  // processes inherit the mode.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  station::ReportCrashesThrough(ReportCrash);
  __pfnDliNotifyHook2 = BindToLoadedQelDev;
  station::Console console(stdout, stderr, _isatty(_fileno(stderr)) != 0);
  return station::RunStation(argc, argv, console);
}
