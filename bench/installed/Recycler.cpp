#include "Recycler.h"

#include <cstdlib>
#include <cstring>

// A kit from before the recycler has no RecycledMemory.h.
#if __has_include("RecycledMemory.h")
#include "RecycledMemory.h"
#define QEL_BENCH_HAS_RECYCLER 1
#endif

namespace {

constexpr long long kDefaultLargeMiB = 32;
constexpr long long kMostLargeMiB = 1024;
// One short block of each size from 1 to 64 bytes (2,080 bytes) and one medium block of
// each size class up to 16 KiB at its largest (57,120 bytes).
constexpr long long kShortBlockBytes = 2080 + 57120;

// The setting's MiB when it is a whole number in range; -1 otherwise (the default holds).
long long SettingMiB(const char* text) {
  if (!text || !*text || std::strlen(text) > 4) return -1;
  long long value = 0;
  for (const char* digit = text; *digit; ++digit) {
    if (*digit < '0' || *digit > '9') return -1;
    value = value * 10 + (*digit - '0');
  }
  return value <= kMostLargeMiB ? value : -1;
}

}  // namespace

RecyclerState RecyclerNow() {
#ifdef QEL_BENCH_HAS_RECYCLER
  RecycledMemory now = RecycledMemoryNow();
  return RecyclerState{true, static_cast<long long>(now.heldBytes),
                       static_cast<long long>(now.boundBytes)};
#else
  return RecyclerState{false, -1, 0};
#endif
}

const char* RecyclerSetting() {
  const char* text = std::getenv("QEL_DEV_RECYCLE_MIB");
  return text ? text : "unset";
}

long long DocumentedRecyclerBound() {
  long long mib = SettingMiB(std::getenv("QEL_DEV_RECYCLE_MIB"));
  if (mib < 0) mib = kDefaultLargeMiB;
  return mib == 0 ? 0 : mib * 1048576 + kShortBlockBytes;
}
