// FakeRuntime.cpp - a library built under a compiler run-time DLL's name, so that a
// plug-in can import "a run-time DLL" that no station has.
extern "C" __declspec(dllexport) int RuntimeHelper() { return 1; }
