// FrameHook.h - the hook on LabVIEW's main frame window that lets the plug-ins exit.
//
// When the frame window is destroyed, the loaded device-specific library's LibraryExit
// and then the controller library's ControllerExit run, once, while the station lock is
// held. Nothing is released and the registry keeps its handles.
#pragma once

// At attach, after the lock objects: finds this process's top-level "LVFrame" window of
// the executable's instance and hooks its thread. Without such a window there is no hook.
void InstallFrameHook();
// At unload: removes the hook, if one was installed.
void RemoveFrameHook();
