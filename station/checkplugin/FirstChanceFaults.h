// FirstChanceFaults.h - exceptions raised in a plug-in's code, seen the moment they are
// raised, in check-plugin's child.
//
// A fault that something swallows later (the loader around DllMain, a __try in the
// plug-in, a filter of its own) never ends the process, yet it is a fault a station meets.
// A vectored handler, registered before the plug-in is loaded and kept until after its
// release, sends a record for every exception of error or warning severity that is
// raised at an address inside a loaded plug-in, during a call into one (DllMain at
// attach and detach included), or on any thread but the child's own (the threads are the
// plug-in's): the code, where, the call, the thread. C++ exceptions (the Visual C++ code
// 0xE06D7363, GCC's SEH code 0x20474343) are left out: caught inside, they are the
// plug-in's business, and one that escapes ends in abort(), which the check names. The
// handler takes no heap.
#pragma once

#include <windows.h>

#include <cstddef>

namespace station {

// Registers the handler first in line (again: a plug-in may have put its own before it).
void WatchFirstChanceFaults();

// The entry point being called ("LoadLibrary" and "FreeLibrary" for start-up and
// clean-up), or null between calls.
void SetOpenCall(const char* call);
const char* OpenCall();

// A loaded plug-in's image, whose addresses count as the plug-in's; forgotten at release.
void AddPluginImage(HMODULE module);
void ForgetPluginImage(HMODULE module);

// "module.dll+0x1234" for an address inside a module, else the address; no heap.
void DescribeAddress(const void* address, char* text, size_t size);

}  // namespace station
