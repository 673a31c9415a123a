// FixturePlugin.cpp - the plug-ins of the plug-in tests: one source, a variant per build.
//
// By default a module is both a well-behaved controller and a well-behaved device
// library. Each definition below takes one behaviour away or turns it into a failure.
// Every call is printed to standard output as "[<file name>] <entry point> ...", where
// the probe's own lines interleave with them in call order.
//   FIXTURE_NO_VERIFY          no VerifyControllerConnected
//   FIXTURE_VERIFY_FAILS       VerifyControllerConnected sets error 5002
//   FIXTURE_NO_OBJECT_POINTER  no ControllerObjectPointer
//   FIXTURE_OBJECT_POINTER     ControllerObjectPointer hands out an object
//   FIXTURE_NO_EXIT            neither ControllerExit nor LibraryExit
//   FIXTURE_ID_DEVICE_FAILS    ID_Device answers and sets error 5000
//   FIXTURE_NO_INITIALIZE      no LibraryInitilize
//   FIXTURE_INITIALIZE_FAILS   LibraryInitilize writes a text and sets error 5001
//   FIXTURE_REPORT_LOCK        the exits also say whether "QEL_DEV Lock" is held
//   FIXTURE_BALLAST_MIB=n      n MiB of initialised data: a module that takes a while to copy
//   FIXTURE_VENDOR_DLL         imports fixture_vendor.dll, which must lie beside it
//   FIXTURE_REENTERS           its entry points try to update, reload or unload the very
//                              library they run in, and print what qel_dev answered
#include <windows.h>

#include <cstdarg>
#include <cstring>

#include "PluginExports.h"
#include "ProbeOutput.h"
#include "StationLock.h"
#include "qel_dev.h"

namespace {

// The name this copy was loaded under, so a test can tell two copies apart.
TString OwnFileName() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&OwnFileName), &self);
  char path[MAX_PATH] = "";
  GetModuleFileNameA(self, path, MAX_PATH);
  return RemovePathFromFileName(path);
}

QEL_DEV_PRINTF(1, 2) void Record(const char* format, ...) {
  TString prefix = "[" + OwnFileName() + "] ";
  va_list arguments;
  va_start(arguments, format);
  testing_support::SayLine(prefix.CStr(), format, arguments);
  va_end(arguments);
}

// What FIXTURE_OBJECT_POINTER hands out; qel_dev only passes it on.
int DebugToolsObject = 0;

#ifdef FIXTURE_REENTERS
// One call back into qel_dev on this library, and what it left in a cluster of its own.
void Reenter(const char* what, void (*call)(ErrorCluster*, const TString&)) {
  ErrorCluster error;
  call(&error, OwnFileName());
  Record("  %s: status=%d code=%ld source='%s'", what, error.Status() ? 1 : 0, error.Code(),
         error.Source().CStr());
}
void UpdateSelf(ErrorCluster* e, const TString& self) { UpdateLocalDLL(e, self); }
void LoadControllerSelf(ErrorCluster* e, const TString& self) { LoadControllerLibrary(e, self); }
void LoadDeviceSelf(ErrorCluster* e, const TString& self) { LoadDeviceLibrary(e, self); }
void UnloadDevice(ErrorCluster* e, const TString&) { LoadDeviceLibrary(e, TString()); }
#endif

}  // namespace

#if FIXTURE_BALLAST_MIB
// Referenced by an export, so the linker keeps every byte.
extern "C" __declspec(dllexport) volatile const char FixtureBallast[FIXTURE_BALLAST_MIB << 20] = {1};
#endif

#ifdef FIXTURE_VENDOR_DLL
extern "C" __declspec(dllimport) int FixtureVendorAnswer();
#endif

#ifndef FIXTURE_NO_VERIFY
void VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long reserved) {
  Record("VerifyControllerConnected options='%s' reserved=%lu", options.CStr(), reserved);
#ifdef FIXTURE_VENDOR_DLL
  Record("vendor answers %d", FixtureVendorAnswer());
#endif
#ifdef FIXTURE_VERIFY_FAILS
  error->SetError(5002, "Fixture Controller Not Connected");
#else
  (void)error;
#endif
}
#endif

#ifndef FIXTURE_NO_OBJECT_POINTER
void* ControllerObjectPointer(ErrorCluster* error, TString objectName) {
  Record("ControllerObjectPointer name='%s'", objectName.CStr());
#ifdef FIXTURE_OBJECT_POINTER
  (void)error;
  return &DebugToolsObject;
#else
  error->SetError(15, "Controller Does Not Support '%s'", objectName.CStr());
  return nullptr;
#endif
}
#endif

void ID_Device(ErrorCluster* error, TString* deviceLibrary) {
  Record("ID_Device");
#ifdef FIXTURE_REENTERS
  Reenter("update itself", UpdateSelf);
  Reenter("load itself", LoadControllerSelf);
#endif
  *deviceLibrary = "device.dll|unit=7";
#ifdef FIXTURE_ID_DEVICE_FAILS
  error->SetError(5000, "Fixture Cannot See The Device");
#else
  (void)error;
#endif
}

void ControllerVersionInfo(TString* text) { *text = "Fixture Controller Text"; }

#ifndef FIXTURE_NO_INITIALIZE
void LibraryInitilize(ErrorCluster* error, TString* text, TString options, unsigned long reserved) {
  Record("LibraryInitilize options='%s' reserved=%lu", options.CStr(), reserved);
#ifdef FIXTURE_REENTERS
  Reenter("update itself", UpdateSelf);
  Reenter("load itself", LoadDeviceSelf);
  Reenter("unload itself", UnloadDevice);
  Reenter("load a controller", LoadControllerSelf);
#endif
#ifdef FIXTURE_INITIALIZE_FAILS
  *text = "Fixture Device Half Started";
  error->SetError(5001, "Fixture Device Failed To Start");
#else
  (void)error;
  *text = "Fixture Device Started";
#endif
}
#endif

void DeviceSpecificVersionInfo(TString* text) { *text = "Fixture Device Text\n"; }

#ifndef FIXTURE_NO_EXIT
namespace {
// " lock=held" when another thread cannot take the station lock at once.
const char* LockNote() {
#ifdef FIXTURE_REPORT_LOCK
  return std::strcmp(testing_support::StationLockState(), "held") == 0 ? " lock=held"
                                                                       : " lock=free";
#else
  return "";
#endif
}
}  // namespace

void ControllerExit() {
  Record("ControllerExit%s", LockNote());
#ifdef FIXTURE_REENTERS
  Reenter("update itself", UpdateSelf);
#endif
}

void LibraryExit() { Record("LibraryExit%s", LockNote()); }
#endif

// The object that FIXTURE_OBJECT_POINTER hands out, so a test can recognise it.
extern "C" __declspec(dllexport) void* FixtureDebugToolsObject() { return &DebugToolsObject; }
