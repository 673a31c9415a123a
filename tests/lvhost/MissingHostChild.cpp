// Makes one memory-manager call through qel_dev in a process that is no LabVIEW host:
// it exports no LVRTTable, or (built with SHORT_TABLE) one too short for the two
// functions. The import shim must stop the process with its message box at that call,
// not at load and not after the call returns.
#include <cstdio>

#include "ErrorCluster.h"
#include "LVRTTable.h"
#include "TString.h"

#if defined(SHORT_TABLE)
extern "C" {
// A table from a host older than the two functions: only its size field.
__declspec(dllexport) LVRuntimeTable LVRTTable = {sizeof(uint32_t), nullptr, nullptr};
}
#endif

int main() {
  std::printf("before the first memory-manager call\n");
  std::fflush(stdout);
  LStr** handle = nullptr;
  ErrorCluster error;
  TString("never written").SetLV_String(&error, &handle);
  std::printf("the memory-manager call returned\n");
  return 0;
}
