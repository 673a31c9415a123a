// OddPlugin.cpp - plug-ins with the faults check-plugin must catch: a controller (a device
// library with ODD_DEVICE) whose entry point ODD_FAULT_IN (default
// VerifyControllerConnected) does what one definition says; without one it is plain.
//   ODD_STDCALL       the entry points are __stdcall (exported decorated, or under their
//                     plain names when linked with --kill-at)
//   ODD_MESSAGE_BOX   waits in a message box
//   ODD_HANG          never returns
//   ODD_CRASH         writes through a null pointer
//   ODD_LOOKALIKE     prints lines that look like the check's own, then crashes
//   ODD_THROW         lets a C++ exception out
//   ODD_CAUGHT        throws and catches a C++ exception inside itself (no fault)
//   ODD_ABORT         calls abort()
//   ODD_EXIT          calls exit(ODD_EXIT_CODE), 3 unless given
//   ODD_EXIT_PROCESS  calls ExitProcess(ODD_EXIT_CODE)
//   ODD_TERMINATE     calls TerminateProcess on its own process with ODD_EXIT_CODE
//   ODD_OUT_OF_MEMORY asks qel_dev for an array that no 32-bit process can hold
//   ODD_LEAK          leaves a LabVIEW handle allocated
//   ODD_KEEP_SLOT     takes a thread-local-storage slot and never frees it
//   ODD_KEEP_HANDLE   opens an event and never closes it
//   ODD_KEEP_THREAD   starts a thread that outlives the library
//   ODD_KEEP_MEMORY   allocates ODD_KEPT_BYTES (256 KiB unless given) and never frees it
//   ODD_RUNTIME       imports a compiler run-time DLL
//   ODD_VENDOR        imports a vendor DLL
//   ODD_UCRT          imports the universal C runtime, ucrtbase.dll
//   ODD_FUTURE        imports a function that no qel_dev.dll exports so far
//                     (TString::Reserve), as one built with a later kit would
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "PluginInterface.h"
#include "qel_dev.h"

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

#ifndef ODD_EXIT_CODE
#define ODD_EXIT_CODE 3
#endif

#ifndef ODD_FAULT_IN
#define ODD_FAULT_IN "VerifyControllerConnected"
#endif

#if defined(ODD_RUNTIME)
extern "C" __declspec(dllimport) int RuntimeHelper();
#elif defined(ODD_VENDOR)
extern "C" __declspec(dllimport) int VendorHelper();
#elif defined(ODD_UCRT)
extern "C" __declspec(dllimport) char* __cdecl _get_narrow_winmain_command_line();
#elif defined(ODD_FUTURE)
// Its mangled name, called as that member would be (this in ECX).
extern "C" __declspec(dllimport) TString& __attribute__((thiscall)) TStringReserve(TString*, unsigned int)
    __asm__("_ZN7TString7ReserveEj");
#endif

namespace {

void Fault(ErrorCluster* error, const char* entry) {
  if (std::strcmp(entry, ODD_FAULT_IN) != 0) return;
#if defined(ODD_MESSAGE_BOX)
  MessageBoxA(nullptr, "Connect the controller and press OK", "Odd Controller", MB_OK);
#elif defined(ODD_HANG)
  Sleep(INFINITE);
#elif defined(ODD_CRASH) || defined(ODD_LOOKALIKE)
#if defined(ODD_LOOKALIKE)
  std::printf("@finished\n  FAIL  not a finding\n  ok    cycle: finished\n");
  std::fflush(stdout);
#endif
  volatile int* volatile nowhere = nullptr;  // the compiler cannot see that it is null
  *nowhere = 1;
#elif defined(ODD_THROW)
  throw std::runtime_error("bench cable unplugged");
#elif defined(ODD_CAUGHT)
  try {
    throw std::runtime_error(std::string("caught inside ") + entry);
  } catch (const std::exception& caught) {
    if (std::strstr(caught.what(), "caught") == nullptr && error != nullptr) error->SetError(5004, "Not Caught");
  }
#elif defined(ODD_ABORT)
  std::abort();
#elif defined(ODD_EXIT)
  std::exit(ODD_EXIT_CODE);
#elif defined(ODD_EXIT_PROCESS)
  ExitProcess(ODD_EXIT_CODE);
#elif defined(ODD_TERMINATE)
  TerminateProcess(GetCurrentProcess(), ODD_EXIT_CODE);
#elif defined(ODD_OUT_OF_MEMORY)
  TInt32Array huge(INT32_MAX);
  (void)huge;
#elif defined(ODD_LEAK)
  LStr** leaked = nullptr;
  TString("never disposed of").SetLV_String(error, &leaked);
#elif defined(ODD_KEEP_SLOT)
  TlsAlloc();
#elif defined(ODD_KEEP_HANDLE)
  CreateEventA(nullptr, TRUE, FALSE, nullptr);
#elif defined(ODD_KEEP_THREAD)
  // Sleep itself is the thread's routine: the thread never runs code of this library,
  // which is gone while the thread lives on.
  CreateThread(nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(static_cast<void(WINAPI*)(DWORD)>(&Sleep))),
               reinterpret_cast<void*>(INFINITE), 0, nullptr);
#elif defined(ODD_KEEP_MEMORY)
  static void* volatile kept;
#if !defined(ODD_KEPT_BYTES)
#define ODD_KEPT_BYTES (256 * 1024)
#endif
  kept = std::malloc(ODD_KEPT_BYTES);
  (void)kept;
#elif defined(ODD_RUNTIME)
  if (RuntimeHelper() != 1) error->SetError(5003, "Odd Runtime Missing");
#elif defined(ODD_VENDOR)
  if (VendorHelper() != 1) error->SetError(5003, "Odd Vendor Library Missing");
#elif defined(ODD_UCRT)
  if (_get_narrow_winmain_command_line() == nullptr) error->SetError(5003, "Odd Universal Runtime Missing");
#elif defined(ODD_FUTURE)
  TString text;
  TStringReserve(&text, 100);
#endif
  (void)error;
}

}  // namespace

#if defined(ODD_STDCALL)
PLUGIN_EXPORT void __stdcall VerifyControllerConnected(ErrorCluster* error, TString, unsigned long) {
  Fault(error, "VerifyControllerConnected");
}
PLUGIN_EXPORT void __stdcall ID_Device(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "odd.dll"; }
#elif defined(ODD_DEVICE)
PLUGIN_EXPORT LibraryInitilizeFunction LibraryInitilize;
void LibraryInitilize(ErrorCluster* error, TString* text, TString, unsigned long) {
  Fault(error, "LibraryInitilize");
  *text = "Odd Device Started";
}

PLUGIN_EXPORT LibraryExitFunction LibraryExit;
void LibraryExit() { Fault(nullptr, "LibraryExit"); }

PLUGIN_EXPORT DeviceSpecificVersionInfoFunction DeviceSpecificVersionInfo;
void DeviceSpecificVersionInfo(TString* text) {
  Fault(nullptr, "DeviceSpecificVersionInfo");
  *text = "Odd Device\n";
}
#else
PLUGIN_EXPORT VerifyControllerConnectedFunction VerifyControllerConnected;
void VerifyControllerConnected(ErrorCluster* error, TString, unsigned long) { Fault(error, "VerifyControllerConnected"); }

PLUGIN_EXPORT ID_DeviceFunction ID_Device;
void ID_Device(ErrorCluster* error, TString* deviceLibrary) {
  Fault(error, "ID_Device");
  *deviceLibrary = "odd.dll";
}

PLUGIN_EXPORT ControllerVersionInfoFunction ControllerVersionInfo;
void ControllerVersionInfo(TString* text) {
  Fault(nullptr, "ControllerVersionInfo");
  *text = "Odd Controller\n";
}

PLUGIN_EXPORT ControllerExitFunction ControllerExit;
void ControllerExit() { Fault(nullptr, "ControllerExit"); }
#endif
