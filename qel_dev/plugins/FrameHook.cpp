// FrameHook.cpp - finding the frame window, and the exit sequence on its destruction.
#include "plugins/FrameHook.h"

#include <windows.h>

#include <cstring>

#include "ErrorCluster.h"
#include "ResourceLock.h"
#include "plugins/PluginRegistry.h"

namespace {

struct FrameHookRecord {
  HWND FrameWindow;
  HHOOK HookHandle;
  DWORD FrameThreadId;
};
FrameHookRecord LabVIEWFrameHook = {nullptr, nullptr, 0};

bool LibrariesExited = false;  // the exit sequence ran once, under the lock
HMODULE ExecutableModule = nullptr;  // fetched at the first window examined

const char FrameClassName[] = "LVFrame";
constexpr int ClassNameBuffer = 20;  // at most 19 characters are read

// Every executable loads at the same address, so a window of another LabVIEW process
// shows our instance handle too: the window must also belong to this process.
BOOL CALLBACK FindFrameWindow(HWND window, LPARAM found) {
  if (GetParent(window) != nullptr) return TRUE;
  if (ExecutableModule == nullptr) ExecutableModule = GetModuleHandleA(nullptr);
  if (reinterpret_cast<HMODULE>(GetWindowLongA(window, GWL_HINSTANCE)) != ExecutableModule) {
    return TRUE;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  char className[ClassNameBuffer] = "";
  GetClassNameA(window, className, ClassNameBuffer);
  if (_stricmp(className, FrameClassName) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Each exit is looked up on a cluster of its own, so a library without one does not keep
// the other from being called.
void ExitLibraries() {
  ErrorCluster scratch;
  ResourceLock lock(&scratch, true);
  LibrariesExited = !scratch.Status();
  if (!LibrariesExited) return;  // no lock, or an abandoned one: nobody exits
  PluginRegistry& plugins = Plugins();
  plugins.DeviceDLL_Handle.CallExit();
  plugins.ControllerDLL_Handle.CallExit();
}

// A negative code means the message must be passed on untouched, unread.
LRESULT CALLBACK FrameHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && !LibrariesExited) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (sent->hwnd == LabVIEWFrameHook.FrameWindow && sent->message == WM_DESTROY) {
      ExitLibraries();
    }
  }
  return CallNextHookEx(LabVIEWFrameHook.HookHandle, code, wParam, lParam);
}

}  // namespace

void InstallFrameHook() {
  LabVIEWFrameHook.FrameWindow = nullptr;
  EnumWindows(FindFrameWindow, reinterpret_cast<LPARAM>(&LabVIEWFrameHook.FrameWindow));
  HWND frame = LabVIEWFrameHook.FrameWindow;
  LabVIEWFrameHook.FrameThreadId = frame != nullptr ? GetWindowThreadProcessId(frame, nullptr) : 0;
  LabVIEWFrameHook.HookHandle = nullptr;
  if (LabVIEWFrameHook.FrameThreadId != 0) {
    LabVIEWFrameHook.HookHandle =
        SetWindowsHookExA(WH_CALLWNDPROC, FrameHookProc, nullptr, LabVIEWFrameHook.FrameThreadId);
  }
}

void RemoveFrameHook() {
  if (LabVIEWFrameHook.HookHandle == nullptr) return;
  UnhookWindowsHookEx(LabVIEWFrameHook.HookHandle);
  LabVIEWFrameHook.HookHandle = nullptr;
}
