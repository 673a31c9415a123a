// ExportCommand.cpp - export: a vector table written through vecxml as LabVIEW calls it.
#include <windows.h>

#include <atomic>
#include <set>
#include <string>

#include "CinHeader.h"
#include "CommandFunctions.h"
#include "ErrorCodes.h"
#include "FolderListing.h"
#include "HostHandles.h"
#include "LVHost.h"
#include "StationChoice.h"
#include "Thread.h"
#include "VectorTable.h"
#include "WholeFile.h"
#include "WindowsHandles.h"
#include "qel_dev.h"

namespace station {
namespace {

typedef MgErr (*CinRunRoutine)(LV_ErrorCluster* errorIO, LStr** path, LV_stringArray** names,
                               LV_stringArrayArray** values, LV_int32Array** order, LStr** trailer);

// vecxml's run routine, found as LabVIEW finds it: GetLVSBHeader, the "CIN " header, the
// routine table it points at. Null with *problem set when any of it is missing.
CinRunRoutine FindRunRoutine(HMODULE module, std::string* problem) {
  auto header = reinterpret_cast<void* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, "GetLVSBHeader")));
  if (header == nullptr) {
    *problem = "vecxml.dll does not export GetLVSBHeader";
    return nullptr;
  }
  const void* bytes = header();
  if (!qel::IsCinHeader(bytes)) {
    *problem = "vecxml.dll's header is no code-interface header";
    return nullptr;
  }
  return reinterpret_cast<CinRunRoutine>(qel::CinRoutineOf(bytes, qel::kCinRun));
}

// The temporary files that vecxml names ("HWT" and a number), with their folder.
std::set<std::string> TemporaryXmlFiles() {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  std::set<std::string> paths;
  for (const std::string& name : FilesMatching(std::string(folder) + "HWT*.tmp")) paths.insert(folder + name);
  return paths;
}

unsigned long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Shows how far the document has grown while vecxml writes it; on a terminal only, and
// only once an export has taken more than half a second.
class ProgressWatch {
 public:
  ProgressWatch(Console& console, const std::string& path, unsigned long long expected)
      : console_(console) {
    if (!console.Terminal() || expected == 0) return;
    std::set<std::string> before = path.empty() ? TemporaryXmlFiles() : std::set<std::string>();
    thread_ = qel::Thread([this, path, expected, before] {
      std::string file = path;
      for (int ticks = 0; !done_; ++ticks) {
        ::Sleep(100);
        if (file.empty()) {
          for (const std::string& name : TemporaryXmlFiles()) {
            if (before.count(name) == 0) file = name;
          }
        }
        if (ticks < 5 || file.empty()) continue;
        unsigned long long size = FileSize(file);
        console_.Progress("writing the XML file: %3u%%", static_cast<unsigned>(100.0 * size / expected));
      }
    });
  }
  ~ProgressWatch() {
    done_ = true;
    if (thread_.Joinable()) thread_.Join();
    console_.EndProgress();
  }
  ProgressWatch(const ProgressWatch&) = delete;
  ProgressWatch& operator=(const ProgressWatch&) = delete;

 private:
  Console& console_;
  std::atomic<bool> done_{false};
  qel::Thread thread_;
};

}  // namespace

ExitStatus RunExport(const Options& options, Console& console) {
  const std::string tablePath = options.operands[0];
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(tablePath, &bytes)) {
    console.Fault("cannot read the table '%s'", tablePath.c_str());
    return kExitError;
  }
  VectorTable table;
  TableProblem problem;
  if (!ParseVectorTable(std::string(bytes.begin(), bytes.end()), &table, &problem)) {
    if (problem.line > 0) {
      console.Fault("%s:%d: %s", tablePath.c_str(), problem.line, problem.message.c_str());
    } else {
      console.Fault("%s: %s", tablePath.c_str(), problem.message.c_str());
    }
    return kExitError;
  }
  std::vector<int32_t> order;
  std::string orderProblem;
  if (!ParseOrder(options.order, table.names.size(), &order, &orderProblem)) {
    console.Problem("%s", orderProblem.c_str());
    return kExitUsage;
  }

  const std::string module = options.stationFolder + "vecxml.dll";
  const qel::UniqueModule vecxml(LoadLibraryExA(module.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!vecxml) {
    console.Fault("cannot load vecxml.dll %s: '%s' (Windows error %lu); copy vecxml.dll there",
                  options.stationFolder == ProgramFolder() ? "beside this program" : "in the station folder",
                  module.c_str(), GetLastError());
    return kExitError;
  }
  std::string moduleProblem;
  CinRunRoutine run = FindRunRoutine(vecxml.get(), &moduleProblem);
  if (run == nullptr) {
    console.Fault("%s: %s", module.c_str(), moduleProblem.c_str());
    return kExitError;
  }

  console.Line("table: %s, %u vectors, %llu combinations", tablePath.c_str(),
               static_cast<unsigned>(table.names.size()),
               static_cast<unsigned long long>(CombinationCount(table)));
  LV_ErrorCluster errorIO = lvhost::NewCluster(false, 0, "");
  const qel::UniqueHostHandle<LStr**> path(lvhost::NewString(options.output));
  const qel::UniqueHostHandle<LV_stringArray**, lvhost::kPlainHandles> names(lvhost::NewStringArray(table.names));
  const qel::UniqueHostHandle<LV_stringArrayArray**, lvhost::kTableHandles> values(lvhost::NewStringTable(table.values));
  const qel::UniqueHostHandle<LV_int32Array**> orderHandle(lvhost::NewArray<LV_int32Array, long>(
      LVTypeInt32, std::vector<long>(order.begin(), order.end())));
  const qel::UniqueHostHandle<LStr**> trailer(lvhost::NewString(options.trailer));
  MgErr result;
  {
    // Text mode writes each line end as CR LF.
    ProgressWatch progress(console, options.output, DocumentSize(table, order, options.trailer, 2));
    result = run(&errorIO, path.get(), names.get(), values.get(), orderHandle.get(), trailer.get());
  }
  ErrorCluster outcome(&errorIO);
  console.Outcome("CINRun", outcome);
  if (result != 0) console.Line("CINRun returned LabVIEW code %ld", static_cast<long>(result));
  if (outcome.Status() && outcome.Code() == ErrorCodes::XmlFileFailed && !options.output.empty()) {
    char full[MAX_PATH] = "";
    char* name = nullptr;
    GetFullPathNameA(options.output.c_str(), MAX_PATH, full, &name);
    const std::string folder = name != nullptr ? std::string(full, name) : "";
    if (!folder.empty() && !IsFolder(folder)) {
      console.Line("  the XML file '%s' cannot be written: its folder '%s' does not exist", full, folder.c_str());
    } else {
      console.Line("  the XML file '%s' cannot be written there", full);
    }
  }
  if (!outcome.Status() && result == 0) {
    char full[MAX_PATH] = "";
    const std::string written = lvhost::ReadString(path.get());
    DWORD length = GetFullPathNameA(written.c_str(), MAX_PATH, full, nullptr);
    console.Line("XML file: %s", length > 0 && length < MAX_PATH ? full : written.c_str());
  }

  lvhost::FreeCluster(errorIO);  // the run may have given the cluster a new message handle
  return result != 0 ? kExitError : StatusOf(outcome);
}

}  // namespace station
