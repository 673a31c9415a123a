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
//   ODD_SPOOF_FILES   writes the check's own lines to cycle-report.txt, standard output
//                     and standard error, then calls ExitProcess(0)
//   ODD_SPOOF_OUTPUT  writes the check's own lines to standard output and error (no fault)
//   ODD_SPOOF_PIPES   writes records in the channel's form to every pipe handle of the
//                     process, then calls ExitProcess(0)
//   ODD_STACK_OVERFLOW recurses without end
//   ODD_PROBE_THREAD  starts a thread that probes an unmapped address with IsBadReadPtr
//                     (an access violation that Windows catches), and waits for it
//   ODD_FREE_SOURCE   free()s the text of a copy of its ErrorCluster's message
//   ODD_FREE_OPTIONS  free()s the text of the options it was given
//   ODD_WRITE_PAST_OPTIONS writes ODD_PAST_BYTES (256 unless given) past the end of the
//                     options' text
//   ODD_WRITE_PAST_ID writes 64 bytes past the end of the text ID_Device fills
//   ODD_X87_PRECISION sets the x87 precision to 24 bits and leaves it so
//   ODD_SSE_FLUSH     sets flush-to-zero and denormals-are-zero in MXCSR and leaves them
//   ODD_DETACH_CRASH  writes through a null pointer in DllMain at process detach
//   ODD_ATTACH_CRASH  writes through a null pointer in DllMain at process attach
//   ODD_CLOSE_HANDLES closes every handle of the process that it did not open
// and, for the entry points' declarations:
//   ODD_RETURNS_DOUBLE ID_Device is declared to return a double
//   ODD_EXTRA_PARAMETERS VerifyControllerConnected has two more parameters, which it writes
//   ODD_DEVICE_ENTRY="TEXT" what ID_Device names (default odd.dll)
//   ODD_LONG_DEVICE_ENTRY ID_Device names a file of 300 characters
//   ODD_CLOBBER_EBX   ControllerVersionInfo, written in assembly, inverts ebx, which a C
//                     function keeps
#include <windows.h>
#include <xmmintrin.h>

#include <climits>
#include <float.h>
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
#ifndef ODD_DEVICE_ENTRY
#define ODD_DEVICE_ENTRY "odd.dll"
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

[[maybe_unused]] const char kLookalike[] =
    "@returned VerifyControllerConnected\n  ok    cycle: VerifyControllerConnected started it, no error\n"
    "@finished\n  ok    cycle: finished\n";

[[maybe_unused]] void WriteLookalikes() {
  std::fputs(kLookalike, stdout);
  std::fflush(stdout);
  std::fputs(kLookalike, stderr);
}

#if defined(ODD_STACK_OVERFLOW)
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int Deeper(int depth) {
  volatile char room[512];
  room[0] = static_cast<char>(depth);
  return Deeper(depth + 1) + room[0];
}
#endif

#if defined(ODD_PROBE_THREAD)
DWORD WINAPI Probe(void*) { return IsBadReadPtr(reinterpret_cast<void*>(16), 4) ? 1 : 0; }
#endif

void Fault(ErrorCluster* error, const char* entry, const TString* options = nullptr) {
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
#elif defined(ODD_SPOOF_FILES)
  if (std::FILE* report = std::fopen("cycle-report.txt", "a")) {
    std::fputs(kLookalike, report);
    std::fclose(report);
  }
  WriteLookalikes();
  ExitProcess(0);
#elif defined(ODD_SPOOF_OUTPUT)
  WriteLookalikes();
#elif defined(ODD_SPOOF_PIPES)
  const char records[] = "00000004 0123456789abcdef @returned VerifyControllerConnected\n"
                         "00000005 0123456789abcdef @finished\n";
  for (uintptr_t value = 4; value < 0x2000; value += 4) {
    HANDLE handle = reinterpret_cast<HANDLE>(value);
    DWORD written = 0;
    if (GetFileType(handle) == FILE_TYPE_PIPE) WriteFile(handle, records, sizeof records - 1, &written, nullptr);
  }
  ExitProcess(0);
#elif defined(ODD_CLOSE_HANDLES)
  for (uintptr_t value = 4; value < 0x2000; value += 4) CloseHandle(reinterpret_cast<HANDLE>(value));
#elif defined(ODD_STACK_OVERFLOW)
  if (Deeper(0) == 42 && error != nullptr) error->SetError(5006, "Never");
#elif defined(ODD_PROBE_THREAD)
  HANDLE thread = CreateThread(nullptr, 0, Probe, nullptr, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#elif defined(ODD_FREE_SOURCE)
  error->SetError(5005, "Bench Busy");
  std::free(const_cast<char*>(error->Source().CStr()));
  error->ResetAll();
#elif defined(ODD_FREE_OPTIONS)
  if (options != nullptr) std::free(const_cast<char*>(options->CStr()));
#elif defined(ODD_WRITE_PAST_OPTIONS)
#if !defined(ODD_PAST_BYTES)
#define ODD_PAST_BYTES 256
#endif
  if (options != nullptr) std::memset(const_cast<char*>(options->CStr()) + options->Length() + 1, 'x', ODD_PAST_BYTES);
#elif defined(ODD_X87_PRECISION)
  _control87(_PC_24, _MCW_PC);
#elif defined(ODD_SSE_FLUSH)
  _mm_setcsr(_mm_getcsr() | 0x8040);
#elif defined(ODD_UCRT)
  if (_get_narrow_winmain_command_line() == nullptr) error->SetError(5003, "Odd Universal Runtime Missing");
#elif defined(ODD_FUTURE)
  TString text;
  TStringReserve(&text, 100);
#endif
  (void)error;
  (void)options;
}

}  // namespace

#if defined(ODD_STDCALL)
PLUGIN_EXPORT void __stdcall VerifyControllerConnected(ErrorCluster* error, TString, unsigned long) {
  Fault(error, "VerifyControllerConnected");
}
PLUGIN_EXPORT void __stdcall ID_Device(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "odd.dll"; }
#elif defined(ODD_DEVICE)
PLUGIN_EXPORT LibraryInitilizeFunction LibraryInitilize;
void LibraryInitilize(ErrorCluster* error, TString* text, TString options, unsigned long) {
  Fault(error, "LibraryInitilize", &options);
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
#if defined(ODD_EXTRA_PARAMETERS)
PLUGIN_EXPORT void VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long,
                                             volatile unsigned long port, volatile unsigned long speed) {
  Fault(error, "VerifyControllerConnected", &options);
  port = 1;  // into the caller's frame, above the three arguments qel_dev passes
  speed = 9600;
  (void)port;
  (void)speed;
}
#else
PLUGIN_EXPORT VerifyControllerConnectedFunction VerifyControllerConnected;
void VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long) {
  Fault(error, "VerifyControllerConnected", &options);
}
#endif

#if defined(ODD_RETURNS_DOUBLE)
PLUGIN_EXPORT double ID_Device(ErrorCluster* error, TString* deviceLibrary) {
  Fault(error, "ID_Device");
  *deviceLibrary = ODD_DEVICE_ENTRY;
  return 1.5;
}
#else
PLUGIN_EXPORT ID_DeviceFunction ID_Device;
void ID_Device(ErrorCluster* error, TString* deviceLibrary) {
  Fault(error, "ID_Device");
  *deviceLibrary = ODD_DEVICE_ENTRY;
#if defined(ODD_LONG_DEVICE_ENTRY)
  *deviceLibrary = (std::string(296, 'd') + ".dll").c_str();
#endif
#if defined(ODD_WRITE_PAST_ID)
  std::memset(const_cast<char*>(deviceLibrary->CStr()) + deviceLibrary->Length() + 1, 'x', 64);
#endif
}
#endif

#if defined(ODD_CLOBBER_EBX)
asm(".section .drectve\n    .ascii \" -export:ControllerVersionInfo\"\n    .text\n"
    ".globl _ControllerVersionInfo\n_ControllerVersionInfo:\n    notl %ebx\n    ret\n");
#else
PLUGIN_EXPORT ControllerVersionInfoFunction ControllerVersionInfo;
void ControllerVersionInfo(TString* text) {
  Fault(nullptr, "ControllerVersionInfo");
  *text = "Odd Controller\n";
}
#endif

PLUGIN_EXPORT ControllerExitFunction ControllerExit;
void ControllerExit() { Fault(nullptr, "ControllerExit"); }
#endif

#if defined(ODD_DETACH_CRASH) || defined(ODD_ATTACH_CRASH)
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
#if defined(ODD_ATTACH_CRASH)
  if (reason == DLL_PROCESS_ATTACH) {
#else
  if (reason == DLL_PROCESS_DETACH) {
#endif
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
  return TRUE;
}
#endif
