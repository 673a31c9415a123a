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
#include <windows.h>

#include <cstdarg>

#include "ProbeOutput.h"
#include "qel_dev.h"

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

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

void Record(const char* format, ...) {
  TString prefix = "[" + OwnFileName() + "] ";
  va_list arguments;
  va_start(arguments, format);
  testing_support::SayLine(prefix.CStr(), format, arguments);
  va_end(arguments);
}

// What FIXTURE_OBJECT_POINTER hands out; qel_dev only passes it on.
int DebugToolsObject = 0;

}  // namespace

#ifndef FIXTURE_NO_VERIFY
PLUGIN_EXPORT VerifyControllerConnectedFunction VerifyControllerConnected;
void VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long reserved) {
  Record("VerifyControllerConnected options='%s' reserved=%lu", options.CStr(), reserved);
#ifdef FIXTURE_VERIFY_FAILS
  error->SetError(5002, "Fixture Controller Not Connected");
#else
  (void)error;
#endif
}
#endif

#ifndef FIXTURE_NO_OBJECT_POINTER
PLUGIN_EXPORT ControllerObjectPointerFunction ControllerObjectPointer;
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

PLUGIN_EXPORT ID_DeviceFunction ID_Device;
void ID_Device(ErrorCluster* error, TString* deviceLibrary) {
  Record("ID_Device");
  *deviceLibrary = "device.dll|unit=7";
#ifdef FIXTURE_ID_DEVICE_FAILS
  error->SetError(5000, "Fixture Cannot See The Device");
#else
  (void)error;
#endif
}

PLUGIN_EXPORT ControllerVersionInfoFunction ControllerVersionInfo;
void ControllerVersionInfo(TString* text) { *text = "Fixture Controller Text"; }

#ifndef FIXTURE_NO_INITIALIZE
PLUGIN_EXPORT LibraryInitilizeFunction LibraryInitilize;
void LibraryInitilize(ErrorCluster* error, TString* text, TString options, unsigned long reserved) {
  Record("LibraryInitilize options='%s' reserved=%lu", options.CStr(), reserved);
#ifdef FIXTURE_INITIALIZE_FAILS
  *text = "Fixture Device Half Started";
  error->SetError(5001, "Fixture Device Failed To Start");
#else
  (void)error;
  *text = "Fixture Device Started";
#endif
}
#endif

PLUGIN_EXPORT DeviceSpecificVersionInfoFunction DeviceSpecificVersionInfo;
void DeviceSpecificVersionInfo(TString* text) { *text = "Fixture Device Text\n"; }

#ifndef FIXTURE_NO_EXIT
PLUGIN_EXPORT ControllerExitFunction ControllerExit;
void ControllerExit() { Record("ControllerExit"); }

PLUGIN_EXPORT LibraryExitFunction LibraryExit;
void LibraryExit() { Record("LibraryExit"); }
#endif

// The object that FIXTURE_OBJECT_POINTER hands out, so a test can recognise it.
PLUGIN_EXPORT void* FixtureDebugToolsObject() { return &DebugToolsObject; }
