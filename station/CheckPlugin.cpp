// CheckPlugin.cpp - check-plugin: a plug-in library examined before it reaches a station.
#include <windows.h>
#include <shellapi.h>

#include <strings.h>

#include <sstream>
#include <string>

#include "ChildRun.h"
#include "CommandFunctions.h"
#include "Findings.h"
#include "PeImage.h"
#include "PluginEntryPoints.h"
#include "VersionResourceCheck.h"
#include "WholeFile.h"
#include "qel_dev.h"

namespace station {
namespace {

// The DLLs every Windows installation has; a station gets nothing else but qel_dev.dll.
const char* const kWindowsDlls[] = {
    "kernel32.dll", "user32.dll",  "gdi32.dll",    "advapi32.dll", "shell32.dll", "ole32.dll",
    "oleaut32.dll", "version.dll", "msvcrt.dll",   "ws2_32.dll",   "comctl32.dll", "comdlg32.dll",
    "shlwapi.dll",  "winmm.dll",   "rpcrt4.dll",   "ntdll.dll",
};

bool IsWindowsDll(const std::string& name) {
  for (const char* dll : kWindowsDlls) {
    if (strcasecmp(dll, name.c_str()) == 0) return true;
  }
  return false;
}

// The interfaces whose start entry points the exports show, plainly or decorated.
std::vector<const PluginInterface*> InterfacesOf(const PeImage& image) {
  std::vector<const PluginInterface*> found;
  for (const PluginInterface* contract : {&ControllerInterface(), &DeviceInterface()}) {
    if (Exports(image.exports, contract->startName) ||
        !DecoratedExport(image.exports, contract->startName).empty()) {
      found.push_back(contract);
    }
  }
  return found;
}

void CheckEntryPoints(const PluginInterface& contract, const PeImage& image, Findings& findings) {
  for (size_t i = 0; i < contract.count; ++i) {
    const EntryPoint& entry = contract.entries[i];
    const std::string name = entry.name;
    const char* kind = entry.required ? "required" : "optional";
    std::string decorated = DecoratedExport(image.exports, name);
    if (Exports(image.exports, name)) {
      findings.Ok(name + ": exported (" + kind + ")");
    } else if (!decorated.empty()) {
      std::string text = name + ": only the decorated name '" + decorated + "' is exported, which qel_dev " +
                         "does not find; " + DecorationHint(decorated);
      entry.required ? findings.Fail(text) : findings.Warn(text);
    } else if (entry.required) {
      findings.Fail(name + ": missing; qel_dev cannot use the library without it (error 12)");
    } else {
      findings.Note(name + ": not exported (optional)");
    }
  }
}

void CheckImports(const PeImage& image, Findings& findings) {
  for (const std::string& dll : image.imports) {
    if (strcasecmp(dll.c_str(), "qel_dev.dll") == 0) {
      findings.Ok("imports " + dll + " (the station's common library)");
    } else if (IsWindowsDll(dll)) {
      findings.Ok("imports " + dll + " (Windows)");
    } else {
      findings.Fail("imports " + dll + ", which a station lacks; link the run-time statically " +
                    "(-static-libgcc -static-libstdc++ -static)");
    }
  }
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ThisProgram() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
}

// A new folder under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::string candidate = std::string(temp) + "qelstation-check-" +
                              std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + "\\";
      if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
    }
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::string from = path_.substr(0, path_.size() - 1);
    from.push_back('\0');  // the shell wants a list ended by two NULs
    SHFILEOPSTRUCTA remove{};
    remove.wFunc = FO_DELETE;
    remove.pFrom = from.c_str();
    remove.fFlags = FOF_NO_UI;
    SHFileOperationA(&remove);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }  // "" when none could be made

 private:
  std::string path_;
};

// The cycle in a child process on a station of its own: this program, qel_dev.dll and the
// plug-in in a scratch folder with no qel_dev.rsc, so nothing touches the real station.
void RunCycle(const std::string& plugin, const Options& options, Findings& findings) {
  ScratchFolder scratch;
  const std::string program = scratch.Path() + "qelstation.exe";
  const std::string copy = scratch.Path() + FileNameOf(plugin);
  if (scratch.Path().empty() || !CopyFileA(ThisProgram().c_str(), program.c_str(), FALSE) ||
      !CopyFileA(CommonDLL_FileName(true).CStr(), (scratch.Path() + "qel_dev.dll").c_str(), FALSE) ||
      !CopyFileA(plugin.c_str(), copy.c_str(), FALSE)) {
    findings.Fail("cycle: cannot make a scratch station in the temporary folder");
    return;
  }
  ChildOutcome child = RunWithTimeout(
      program, {"plugin-cycle", FileNameOf(plugin), "--options", options.pluginOptions}, scratch.Path(),
      static_cast<unsigned long>(options.timeoutSeconds) * 1000);
  if (!child.started) {
    findings.Fail("cycle: " + child.problem);
    return;
  }
  bool finished = false;
  std::istringstream lines(child.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 2, "  ") != 0) continue;  // the loader's and Wine's own chatter
    if (line == "  ok    cycle: finished") finished = true;
    findings.Relay(line);
  }
  if (child.timedOut) {
    findings.Fail("cycle: did not finish within " + std::to_string(options.timeoutSeconds) +
                  " s: the plug-in hangs, or waits in a message box, in its start-up or exit");
  } else if (!finished && child.exitCode != kExitCycleCrashed) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", child.exitCode);
    findings.Fail(std::string("cycle: the child process ended with code ") + code +
                  " before the cycle finished: the plug-in crashed or ended the process");
  }
}

}  // namespace

ExitStatus RunCheckPlugin(const Options& options, Console& console) {
  const std::string path = options.operands[0];
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, &bytes)) {
    console.Problem("cannot read '%s'", path.c_str());
    return kExitError;
  }
  console.Line("checking %s", path.c_str());
  Findings findings(console);
  PeImage image = ReadPeImage(bytes);
  if (!image.valid) {
    findings.Fail(image.problem);
    return findings.Verdict();
  }
  if (image.is64Bit) findings.Fail("a 64-bit module, which a 32-bit LabVIEW station cannot load");
  if (!image.isDll) findings.Fail("not a DLL (an executable?)");

  const std::vector<const PluginInterface*> contracts = InterfacesOf(image);
  bool startable = false;
  if (contracts.empty()) {
    findings.Fail("implements neither interface: it exports neither VerifyControllerConnected "
                  "(controller) nor LibraryInitilize (device)");
  }
  for (const PluginInterface* contract : contracts) {
    findings.Ok(std::string("implements the ") + contract->kind + " interface");
    CheckEntryPoints(*contract, image, findings);
    startable = startable || Exports(image.exports, contract->startName);
  }
  CheckVersionResource(path, findings);
  CheckImports(image, findings);

  if (!startable || image.is64Bit) {
    findings.Note("cycle: skipped, nothing to start under a plain name");
  } else {
    RunCycle(path, options, findings);
  }
  return findings.Verdict();
}

}  // namespace station
