// VecxmlSoak.cpp - vecxml.dll loaded, run once and released again and again in one
// process: vecxml_soak <cycles>. This program does not link qel_dev, so qel_dev.dll comes
// and goes with vecxml.dll, as with a code-interface module whose VI closes. The
// substitute host makes the process a LabVIEW process.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LVHost.h"
#include "LVTypes.h"
#include "SoakCycles.h"
#include "VecxmlModule.h"

namespace {

using vecxml_testing::RunRoutine;

bool RunOnce(RunRoutine run, long cycle) {
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
  LStr** path = lvhost::NewString("soak.xml");
  LV_stringArray** names = lvhost::NewStringArray({"supply", "mode"});
  LV_stringArrayArray** values = lvhost::NewStringTable({{"3.3", "5"}, {"fast", "careful"}});
  LV_int32Array** order = lvhost::NewArray<LV_int32Array>(LVTypeInt32, std::vector<long>{0, 1});
  LStr** trailer = lvhost::NewString("");
  MgErr result = run(&cluster, path, names, values, order, trailer);
  const bool failed = result != 0 || cluster.status;
  if (failed) {
    std::printf("cycle %ld: CINRun failed: %d, cluster code %ld\n", cycle, int(result),
                long(cluster.code));
  }
  lvhost::Free(names, 1);
  lvhost::Free(values, 2);
  lvhost::Free(order);
  lvhost::Free(trailer);
  lvhost::Free(path);
  lvhost::FreeCluster(cluster);
  return !failed;
}

bool VecxmlCycle(long cycle) {
  bool ran = false;
  {
    vecxml_testing::VecxmlModule module;
    if (module.Handle() == nullptr) {
      std::printf("cycle %ld: vecxml.dll does not load (error %lu)\n", cycle, GetLastError());
      return false;
    }
    RunRoutine run = module.Get<RunRoutine>(qel::kCinRun);
    if (run == nullptr) std::printf("cycle %ld: vecxml.dll has no run routine\n", cycle);
    ran = run != nullptr && RunOnce(run, cycle);
  }
  for (const char* name : {"vecxml.dll", "qel_dev.dll"}) {
    if (GetModuleHandleA(name) != nullptr) {
      std::printf("cycle %ld: %s is still loaded after FreeLibrary\n", cycle, name);
      return false;
    }
  }
  return ran;
}

}  // namespace

int main(int argc, char** argv) {
  const long cycles = soak::CyclesArgument(argc, argv);
  if (cycles <= 0 || argc != 2) {
    std::printf("usage: vecxml_soak <cycles>\n");
    return 2;
  }
  if (GetModuleHandleA("qel_dev.dll") != nullptr) {
    std::printf("qel_dev.dll is loaded before vecxml.dll: this program must not link it\n");
    return 2;
  }
  return soak::RunSoak(cycles, VecxmlCycle);
}
