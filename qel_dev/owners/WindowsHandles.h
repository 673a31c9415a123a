// WindowsHandles.h - the owners of the Windows handles this tree opens, one line a kind.
#pragma once

#include <windows.h>

#include "UniqueAny.h"

namespace qel {

// Where Windows says "none" with INVALID_HANDLE_VALUE: CreateFile and FindFirstFile.
struct InvalidIsNone {
  using Type = HANDLE;
  static Type None() { return INVALID_HANDLE_VALUE; }
};

struct ModuleTraits : NullIsNone<HMODULE> { static void Close(HMODULE module) { FreeLibrary(module); } };
struct HandleTraits : NullIsNone<HANDLE> { static void Close(HANDLE handle) { CloseHandle(handle); } };
struct FileTraits : InvalidIsNone { static void Close(HANDLE file) { CloseHandle(file); } };
struct FindTraits : InvalidIsNone { static void Close(HANDLE search) { FindClose(search); } };
struct ViewTraits : NullIsNone<void*> { static void Close(void* view) { UnmapViewOfFile(view); } };

using UniqueModule = unique_any<ModuleTraits>;  // LoadLibrary
using UniqueHandle = unique_any<HandleTraits>;  // processes, threads, events, mutexes, mappings
using UniqueFile = unique_any<FileTraits>;      // CreateFile
using UniqueFind = unique_any<FindTraits>;      // FindFirstFile
using UniqueView = unique_any<ViewTraits>;      // MapViewOfFile

}  // namespace qel
