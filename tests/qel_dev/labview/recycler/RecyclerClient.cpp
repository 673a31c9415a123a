// recycler_client.dll: a module that uses qel_dev, so that a process can load and release
// qel_dev with it (the process itself is not linked with qel_dev).
#include "qel_dev.h"

// Makes `count` arrays of `mib` MiB at once and drops them; returns what the recycler
// holds then.
extern "C" __declspec(dllexport) unsigned long long DropArrays(int count, int mib) {
  TFloat64Array* arrays[16];
  if (count > 16) count = 16;
  for (int i = 0; i < count; ++i) arrays[i] = new TFloat64Array(mib * ((1 << 20) / int(sizeof(double))));
  for (int i = 0; i < count; ++i) delete arrays[i];
  return RecycledMemoryNow().heldBytes;
}
