// config_probe: runs configuration calls in a fresh process and prints each outcome.
//
// Arguments are commands, run in order:
//   get NAME      the accessor NAME with a new, error-free cluster
//   null NAME     the accessor NAME with a null cluster
//   errored NAME  the accessor NAME with a cluster that already holds error 99
//   reload        ReloadCommonDllResourceFile with a new cluster
//   errored-reload  the same with a cluster that already holds error 99
//   paths         LabVIEW_FilePath() and CommonDLL_FileName(true)
//   copy FROM TO  replaces a file (to change the configuration between calls)
// Each prints one line: "probe", the command's label, the value, then the cluster's
// status, code and message (or "-" three times for a null cluster), tab-separated.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "ProbeOutput.h"
#include "qel_dev.h"

namespace {

using Accessor = TString (*)(ErrorCluster*);

struct NamedAccessor {
  const char* name;
  Accessor accessor;
};

const NamedAccessor Accessors[] = {
    {"ReleasedDllPath", ReleasedDllPath},       {"FirmwarePath", FirmwarePath},
    {"ProfilePath", ProfilePath},               {"ControllerListFile", ControllerListFile},
    {"RevisionCheckFile", RevisionCheckFile},   {"LocalDllPath", LocalDllPath},
    {"MenuPath", MenuPath},
};

Accessor Find(const char* name) {
  for (const NamedAccessor& entry : Accessors) {
    if (std::strcmp(entry.name, name) == 0) return entry.accessor;
  }
  return nullptr;
}

void Print(const char* label, const char* value, const ErrorCluster* error) {
  if (error == nullptr) {
    testing_support::Say("probe\t%s\t%s\t-\t-\t-", label, value);
  } else {
    testing_support::Say("probe\t%s\t%s\t%d\t%ld\t%s", label, value, error->Status() ? 1 : 0,
                         error->Code(), error->Source().CStr());
  }
}

// Runs the command at argv[i]; returns how many arguments it took, 0 when unknown.
int Run(int argc, char** argv, int i) {
  const char* command = argv[i];
  bool hasOperand = i + 1 < argc;
  bool erroredReload = std::strcmp(command, "errored-reload") == 0;
  if (std::strcmp(command, "reload") == 0 || erroredReload) {
    ErrorCluster error;
    if (erroredReload) error.SetError(99, "earlier error");
    ReloadCommonDllResourceFile(&error);
    Print("reload", "", &error);
    return 1;
  }
  if (std::strcmp(command, "paths") == 0) {
    Print("LabVIEW_FilePath", LabVIEW_FilePath(), nullptr);
    Print("CommonDLL_FileName", CommonDLL_FileName(true), nullptr);
    return 1;
  }
  if (std::strcmp(command, "copy") == 0 && i + 2 < argc) {
    bool copied = CopyFileA(argv[i + 1], argv[i + 2], FALSE) != 0;
    Print("copy", copied ? "copied" : "failed", nullptr);
    return 3;
  }
  Accessor accessor = hasOperand ? Find(argv[i + 1]) : nullptr;
  if (accessor == nullptr) return 0;
  if (std::strcmp(command, "get") == 0) {
    ErrorCluster error;
    TString value = accessor(&error);
    Print(argv[i + 1], value, &error);
  } else if (std::strcmp(command, "null") == 0) {
    TString value = accessor(nullptr);
    Print(argv[i + 1], value, nullptr);
  } else if (std::strcmp(command, "errored") == 0) {
    ErrorCluster error;
    error.SetError(99, "earlier error");
    TString value = accessor(&error);
    Print(argv[i + 1], value, &error);
  } else {
    return 0;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc;) {
    int taken = Run(argc, argv, i);
    if (taken == 0) {
      testing_support::Say("probe\tunknown command\t%s", argv[i]);
      return 2;
    }
    i += taken;
  }
  std::fflush(stdout);
  return 0;
}
