// PluginLibrary.h - one loaded plug-in module: the controller or the device-specific library.
#pragma once

#include "ErrorCluster.h"
#include "PluginInterface.h"
#include "WindowsHandles.h"
#include "PluginLibraries.h"
#include "TString.h"

class PluginLibrary;

// What differs between the two kinds of plug-in: the look-up messages and the entry
// point that tells the library it is about to go.
struct PluginRole {
  const char* notLoaded;  // error 15
  const char* notFound;   // error 12; %s: the entry point's name
  void (*callExit)(const PluginLibrary& library);  // the kind's exit, if the library has it
};

extern const PluginRole ControllerRole;
extern const PluginRole DeviceRole;

// Owns the module: destruction releases it without calling its exit entry point (the
// path of a failed start). Unload is the orderly way out.
class PluginLibrary {
 public:
  explicit PluginLibrary(const PluginRole& role) : Role(role) {}
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Releases what is loaded (without exit), then loads path, a full path; false when that
  // fails. The library's own folder comes first in the search for the DLLs it imports.
  bool Load(const TString& path);
  void Release();
  // Calls the exit entry point if the library has one, then releases it. Reports nothing.
  void Unload();
  // The exit entry point alone, if the library has one; reports nothing.
  void CallExit() const;

  bool IsLoaded() const { return bool(Module); }
  // The entry point by plain name; error 15 when nothing is loaded, 12 when it is missing.
  LibraryFunction Find(ErrorCluster* error, const char* name) const;
  // The entry point of a descriptor from PluginInterface.h, with its own type.
  template <typename Entry>
  typename Entry::Function* Find(ErrorCluster* error) const {
    return EntryPointAs<typename Entry::Function>(Find(error, Entry::Name));
  }
  // The module's full path or its file name with extension; empty when nothing is loaded.
  TString FileName(bool fullPath) const;

  // Marks one call into the library for as long as it lives: a library that is running
  // must not be released underneath its own code.
  class Running {
   public:
    Running(const PluginLibrary& library, const char* entryPoint);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    const PluginLibrary& Library;
    const char* OuterEntryPoint;
  };
  // The entry point of the innermost call now running, null when none is.
  const char* RunningEntryPoint() const { return RunningDepth > 0 ? Innermost : nullptr; }

 private:
  const PluginRole& Role;
  qel::UniqueModule Module;
  mutable int RunningDepth = 0;
  mutable const char* Innermost = nullptr;
};
