// FrameHookProbe.cpp - a LabVIEW process in miniature for the frame-window hook.
//
// frame_hook_probe <step> ...: steps run in order, each "<command>" or "<command>:<arg>".
// The process does not link qel_dev: as in LabVIEW, its frame window exists before a
// module that links qel_dev is loaded ("attach"). Windows live on a frame thread that
// pumps messages. Lines the hooks print start with "next hook", the plug-ins' with '['.
//   window:CLASS   a top-level window of CLASS on the frame thread: "the frame"
//   child:CLASS    a top-level "Holder" window (the frame) with a child window of CLASS
//   second:CLASS   another top-level window of CLASS on the frame thread
//   watch          a hook on the frame thread that prints the frame's and the second
//                  window's WM_DESTROY and WM_USER messages; installed before attach, it
//                  comes after qel_dev's hook
//   negative       a hook, called before qel_dev's, that passes the frame's WM_DESTROY on
//                  with the hook code -1
//   attach         LoadLibrary of the station module (and so of qel_dev)
//   load:ENTRY, loaddev:ENTRY   the controller and the device library, through the module
//   send:user, send:destroy     WM_USER or WM_DESTROY sent to the frame
//   send-second:destroy         WM_DESTROY sent to the second window
//   destroy        destroys the frame
//   detach         FreeLibrary of the module; says whether qel_dev is still loaded
//   lock           whether another thread finds "QEL_DEV Lock" free or held
//   stamp          whether the station lock's owner stamp names this process
//   hold:EVENT     takes "QEL_DEV Lock" directly and holds it until EVENT is set
//   ready          prints "ready";  wait:EVENT  waits for the named event
#include <windows.h>

#include <cstring>
#include <string>

#include "ProbeOutput.h"
#include "StationLock.h"
#include "Thread.h"

using testing_support::Say;

namespace {

const char ModuleName[] = "frame_hook_module.dll";
constexpr UINT RunOnFrameThread = WM_APP + 1;  // wParam: a void (*)(void*), lParam its argument

HWND Frame = nullptr;
HWND Second = nullptr;
HWND MessageWindow = nullptr;  // the frame thread's own window for RunOnFrameThread
DWORD FrameThreadId = 0;
qel::Thread FrameThread;  // joined before the probe exits: Wine may crash a process that
                          // ends while another of its threads still runs
HMODULE StationModule = nullptr;
HHOOK WatchHook = nullptr;
HHOOK NegativeHook = nullptr;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == RunOnFrameThread) {
    reinterpret_cast<void (*)(void*)>(wParam)(reinterpret_cast<void*>(lParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Register(const char* className) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
}

HWND Create(const char* className, DWORD style, HWND parent) {
  Register(className);
  return CreateWindowExA(0, className, className, style, 0, 0, 100, 100, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Runs work on the frame thread and waits for it.
template <typename Work>
void OnFrameThread(Work work) {
  SendMessageA(MessageWindow, RunOnFrameThread,
               reinterpret_cast<WPARAM>(+[](void* w) { (*static_cast<Work*>(w))(); }),
               reinterpret_cast<LPARAM>(&work));
}

void StartFrameThread() {
  if (MessageWindow != nullptr) return;
  HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  FrameThread = qel::Thread([started] {
    MessageWindow = Create("FrameHookProbeRunner", WS_POPUP, nullptr);
    FrameThreadId = GetCurrentThreadId();
    SetEvent(started);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  });
  WaitForSingleObject(started, INFINITE);
  CloseHandle(started);
}

const char* Named(HWND window) {
  return window == Frame ? "frame" : window == Second ? "second" : nullptr;
}

LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  const char* name = Named(sent->hwnd);
  if (name != nullptr && (sent->message == WM_DESTROY || sent->message == WM_USER)) {
    Say("next hook: %s %s code=%d", name, sent->message == WM_DESTROY ? "WM_DESTROY" : "WM_USER",
        code);
  }
  return CallNextHookEx(WatchHook, code, wParam, lParam);
}

LRESULT CALLBACK Negative(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  bool frameDestroyed = code >= 0 && sent->hwnd == Frame && sent->message == WM_DESTROY;
  return CallNextHookEx(NegativeHook, frameDestroyed ? -1 : code, wParam, lParam);
}

HHOOK HookFrameThread(HOOKPROC procedure) {
  return SetWindowsHookExA(WH_CALLWNDPROC, procedure, nullptr, FrameThreadId);
}

// Bytes 4-7 of the owner stamp hold the process id of the instance that locked last.
const char* StampOwner() {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, ResourceLockBlockName);
  if (mapping == nullptr) return "no block";
  auto* block = static_cast<const volatile DWORD*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  const char* owner = block != nullptr && block[1] == GetCurrentProcessId() ? "this process" : "other";
  if (block != nullptr) UnmapViewOfFile(const_cast<DWORD*>(block));
  CloseHandle(mapping);
  return owner;
}

bool WaitForEvent(const std::string& name, DWORD timeoutMs) {
  HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name.c_str());
  bool set = event != nullptr && WaitForSingleObject(event, timeoutMs) == WAIT_OBJECT_0;
  if (event != nullptr) CloseHandle(event);
  return set;
}

void CallModule(const char* function, const std::string& entry) {
  auto* call = reinterpret_cast<void (*)(const char*)>(
      reinterpret_cast<void (*)()>(GetProcAddress(StationModule, function)));
  if (call == nullptr) {
    Say("%s: no module", function);
    return;
  }
  call(entry.c_str());
}

// Runs one step; false for an unknown one.
bool Run(const std::string& command, const std::string& argument) {
  if (command == "window" || command == "child" || command == "second") {
    StartFrameThread();
    const char* className = argument.c_str();
    OnFrameThread([&] {
      if (command == "second") {
        Second = Create(className, WS_OVERLAPPEDWINDOW, nullptr);
      } else if (command == "child") {
        Frame = Create("Holder", WS_OVERLAPPEDWINDOW, nullptr);
        Create(className, WS_CHILD, Frame);
      } else {
        Frame = Create(className, WS_OVERLAPPEDWINDOW, nullptr);
      }
    });
  } else if (command == "watch" || command == "negative") {
    OnFrameThread([&] {
      if (command == "watch") {
        WatchHook = HookFrameThread(Watch);
      } else {
        NegativeHook = HookFrameThread(Negative);
      }
    });
  } else if (command == "attach") {
    StationModule = LoadLibraryA(ModuleName);
    Say("attach -> %s", StationModule != nullptr ? "loaded" : "failed");
  } else if (command == "load") {
    CallModule("StationLoadController", argument);
  } else if (command == "loaddev") {
    CallModule("StationLoadDevice", argument);
  } else if (command == "send" || command == "send-second") {
    HWND target = command == "send" ? Frame : Second;
    SendMessageA(target, argument == "destroy" ? WM_DESTROY : WM_USER, 0, 0);
    Say("%s:%s -> sent", command.c_str(), argument.c_str());
  } else if (command == "destroy") {
    OnFrameThread([] { DestroyWindow(Frame); });
    Say("destroy -> done");
  } else if (command == "detach") {
    FreeLibrary(StationModule);
    StationModule = nullptr;
    Say("detach -> qel_dev %s", GetModuleHandleA("qel_dev.dll") ? "still loaded" : "unloaded");
  } else if (command == "lock") {
    Say("lock: %s", testing_support::StationLockState());
  } else if (command == "stamp") {
    Say("stamp: %s", StampOwner());
  } else if (command == "hold") {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, ResourceLockName);
    WaitForSingleObject(mutex, INFINITE);
    Say("holding");
    Say("released by parent: %s", WaitForEvent(argument, 180000) ? "yes" : "no");
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  } else if (command == "ready") {
    Say("ready");
  } else if (command == "wait") {
    Say("wait -> %s", WaitForEvent(argument, 60000) ? "set" : "timed out");
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string step = argv[i];
    size_t colon = step.find(':');
    std::string command = step.substr(0, colon);
    std::string argument = colon == std::string::npos ? "" : step.substr(colon + 1);
    if (!Run(command, argument)) {
      Say("unknown step %s", argv[i]);
      return 2;
    }
  }
  if (FrameThread.Joinable()) {
    PostThreadMessageA(FrameThreadId, WM_QUIT, 0, 0);
    FrameThread.Join();
  }
  return 0;
}
