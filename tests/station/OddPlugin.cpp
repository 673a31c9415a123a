// OddPlugin.cpp - controller plug-ins with the faults check-plugin must catch, one per
// definition; without one it is a plain controller.
//   ODD_STDCALL       the entry points exported as __stdcall, under decorated names only
//   ODD_MESSAGE_BOX   VerifyControllerConnected waits in a message box
//   ODD_CRASH         VerifyControllerConnected writes through a null pointer
//   ODD_LEAK          VerifyControllerConnected leaves a LabVIEW handle allocated
//   ODD_RUNTIME       imports a compiler run-time DLL
#include <windows.h>

#include "PluginInterface.h"
#include "qel_dev.h"

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

#ifdef ODD_RUNTIME
extern "C" __declspec(dllimport) int RuntimeHelper();
#endif

#ifdef ODD_STDCALL
PLUGIN_EXPORT void __stdcall VerifyControllerConnected(ErrorCluster*, TString, unsigned long) {}
PLUGIN_EXPORT void __stdcall ID_Device(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "odd.dll"; }
#else
PLUGIN_EXPORT VerifyControllerConnectedFunction VerifyControllerConnected;
void VerifyControllerConnected(ErrorCluster* error, TString, unsigned long) {
#if defined(ODD_MESSAGE_BOX)
  MessageBoxA(nullptr, "Connect the controller and press OK", "Odd Controller", MB_OK);
#elif defined(ODD_CRASH)
  *static_cast<volatile int*>(nullptr) = 1;
#elif defined(ODD_LEAK)
  LStr** leaked = nullptr;
  TString("never disposed of").SetLV_String(error, &leaked);
#elif defined(ODD_RUNTIME)
  if (RuntimeHelper() != 1) error->SetError(5003, "Odd Runtime Missing");
#endif
  (void)error;
}

PLUGIN_EXPORT ID_DeviceFunction ID_Device;
void ID_Device(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "odd.dll"; }
#endif
