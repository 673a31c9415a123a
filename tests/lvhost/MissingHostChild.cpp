// Makes one memory-manager call through qel_dev in a process that exports no LVRTTable.
// The import shim must stop the process with its message box before the call returns.
#include <cstdio>

#include "ErrorCluster.h"
#include "TString.h"

int main() {
  LStr** handle = nullptr;
  ErrorCluster error;
  TString("never written").SetLV_String(&error, &handle);
  std::printf("the memory-manager call returned\n");
  return 0;
}
