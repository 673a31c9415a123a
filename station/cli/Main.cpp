// Main.cpp - qelstation.exe: the station tool. Everything but the console is in the library.
#include <windows.h>

#include <delayimp.h>

#include <cstdio>
#include <io.h>

#include "Commands.h"

namespace {

// qel_dev.dll is bound at the first call: to the copy the tool loaded for its station.
FARPROC WINAPI BindToLoadedQelDev(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary || lstrcmpiA(info->szDll, "qel_dev.dll") != 0) return nullptr;
  return reinterpret_cast<FARPROC>(GetModuleHandleA("qel_dev.dll"));
}

// A crash ends the tool with its own code and says where, instead of the platform's
// report or a debugger that waits.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception->ExceptionRecord;
  char module[MAX_PATH] = "an unknown module";
  HMODULE owner = nullptr;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(record->ExceptionAddress), &owner)) {
    GetModuleFileNameA(owner, module, MAX_PATH);
  }
  std::fflush(stdout);
  std::printf("qelstation: crashed: exception 0x%08lX at %p in %s\n",
              static_cast<unsigned long>(record->ExceptionCode), record->ExceptionAddress, module);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), station::kExitCrashed);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

extern "C" PfnDliHook __pfnDliNotifyHook2;

int main(int argc, char** argv) {
  // No dialog may wait for a click: not for a missing DLL, a bad file or a crash. Child
  // processes inherit the mode.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(ReportCrash);
  __pfnDliNotifyHook2 = BindToLoadedQelDev;
  station::Console console(stdout, stderr, _isatty(_fileno(stderr)) != 0);
  return station::RunStation(argc, argv, console);
}
