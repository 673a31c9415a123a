// PluginProbe.cpp - runs a sequence of plug-in operations in a fresh process.
//
// plugin_probe <step> ...: each step is "<command>" or "<command>:<argument>" and prints
// one line "<step> -> '<result>' <error cluster>", line feeds shown as "\n". The
// fixtures print their own calls in between. The working directory is the station
// folder. Exits 2 for an unknown command. "wait:<event>" waits (up to a minute) until
// the named event is set, so that probes side by side start a step together;
// "mark:<text>" only prints its line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ProbeOutput.h"
#include "qel_dev.h"

namespace {

// One line per observation, line feeds made visible.
std::string Visible(const char* text) {
  std::string shown;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') {
      shown += "\\n";
    } else {
      shown += *c;
    }
  }
  return shown;
}

using testing_support::Say;

std::string ClusterText(const ErrorCluster& error) {
  char head[64];
  std::snprintf(head, sizeof head, "status=%d code=%ld source='", error.Status() ? 1 : 0,
                error.Code());
  return head + Visible(error.Source().CStr()) + "'";
}

std::string VersionText(const TUInt16Array& version) {
  char text[64];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", version[0], version[1], version[2], version[3]);
  return text;
}

// The cluster the next step starts with; "preset-*" steps fill it.
ErrorCluster NextCluster;

// Each command gets the step's cluster and argument and gives its result text.
struct Command {
  const char* name;
  TString (*run)(ErrorCluster* error, const TString& argument);
};

const Command Commands[] = {
    {"load", [](ErrorCluster* e, const TString& a) { return LoadControllerLibrary(e, a); }},
    {"id", [](ErrorCluster* e, const TString&) { return ID_Device(e); }},
    {"loaddev", [](ErrorCluster* e, const TString& a) { return LoadDeviceLibrary(e, a); }},
    {"verifydev",
     [](ErrorCluster* e, const TString& a) { return VerifyDeviceSpecificDllVersion(e, a); }},
    {"verifycommon", [](ErrorCluster* e, const TString&) { return VerifyCommonDeviceDllVersion(e); }},
    {"update",
     [](ErrorCluster* e, const TString& a) {
       UpdateLocalDLL(e, a);
       return TString();
     }},
    {"report", [](ErrorCluster* e, const TString&) { return FormattedVersionInfo(e); }},
    {"names",
     [](ErrorCluster*, const TString&) {
       return ControllerDLL_FileName(false) + " " + DeviceDLL_FileName(false);
     }},
    {"paths",
     [](ErrorCluster*, const TString&) {
       return ControllerDLL_FileName(true) + " " + DeviceDLL_FileName(true);
     }},
    // "same" when DebugTools gives the object the fixture's extra export hands out.
    {"debugtools",
     [](ErrorCluster* e, const TString&) {
       void* object = DebugTools(e);
       if (object == nullptr) return TString("null");
       ErrorCluster scratch;
       auto* own = EntryPointAs<void*()>(
           GetControllerFunctionAddress(&scratch, "FixtureDebugToolsObject"));
       return TString(own != nullptr && own() == object ? "same" : "other");
     }},
    {"debugtools-null", [](ErrorCluster*, const TString&) {
       return TString(DebugTools(nullptr) == nullptr ? "null" : "object");
     }},
    // The loaded controller's ControllerObjectPointer, called directly.
    {"askobject",
     [](ErrorCluster* e, const TString& a) {
       using Ask = EntryPoints::ControllerObjectPointer;
       auto* ask = EntryPointAs<Ask::Function>(GetControllerFunctionAddress(e, Ask::Name));
       if (ask == nullptr) return TString("no entry point");
       return TString(ask(e, a) == nullptr ? "null" : "object");
     }},
    // Whether a module of that name is still mapped into the process.
    {"module",
     [](ErrorCluster*, const TString& a) {
       return TString(GetModuleHandleA(a.CStr()) != nullptr ? "loaded" : "absent");
     }},
    {"ctlfn",
     [](ErrorCluster* e, const TString& a) {
       return TString(GetControllerFunctionAddress(e, a.CStr()) ? "found" : "null");
     }},
    {"devfn",
     [](ErrorCluster* e, const TString& a) {
       return TString(GetDeviceFunctionAddress(e, a.CStr()) ? "found" : "null");
     }},
    {"readversion",
     [](ErrorCluster*, const TString& a) {
       TUInt16Array file(2, 9, 9), product(3, 9, 9, 9);
       unsigned long flags = 99;
       bool valid = ReadFileVersionInformation(a.CStr(), &file, &product, &flags);
       TString text;
       text.Format("%s file=%s product=%s flags=%lu", valid ? "valid" : "invalid",
                   VersionText(file).c_str(), VersionText(product).c_str(), flags);
       return text;
     }},
};

bool RunStep(const char* step) {
  const char* colon = std::strchr(step, ':');
  std::string name = colon ? std::string(step, colon - step) : std::string(step);
  TString argument = colon ? TString(colon + 1) : TString();
  if (name == "mark") {
    Say("%s -> ''", step);
    return true;
  }
  if (name == "wait") {
    Say("waiting for %s", argument.CStr());
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, argument.CStr());
    DWORD waited = event != nullptr ? WaitForSingleObject(event, 60000) : WAIT_FAILED;
    if (event != nullptr) CloseHandle(event);
    Say("%s -> %s", step, waited == WAIT_OBJECT_0 ? "set" : "not set");
    return true;
  }
  if (name == "preset-error" || name == "preset-warning") {
    NextCluster = ErrorCluster();
    if (name == "preset-error") {
      NextCluster.SetError(99, "%s", argument.CStr());
    } else {
      NextCluster.SetWarning(99, "%s", argument.CStr());
    }
    return true;
  }
  for (const Command& command : Commands) {
    if (name != command.name) continue;
    ErrorCluster error = NextCluster;
    NextCluster = ErrorCluster();
    TString result = command.run(&error, argument);
    Say("%s -> '%s' %s", step, Visible(result.CStr()).c_str(), ClusterText(error).c_str());
    return true;
  }
  Say("unknown command '%s'", name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!RunStep(argv[i])) return 2;
  }
  return 0;
}
