// The code-interface module's face to LabVIEW: the header that GetLVSBHeader returns
// and the routine table it points at. Only CINRun does any work.
#include <cstdint>
#include <cstring>

#include "CinHeader.h"
#include "CinRun.h"
#include "LVRTTable.h"

namespace {

constexpr int32_t kReentrancyProperty = 0;
constexpr MgErr kNotSupported = 53;  // LabVIEW's "manager call not supported"

MgErr CINInit() { return 0; }
MgErr CINDispose() { return 0; }
MgErr CINAbort() { return 0; }
MgErr CINLoad(void*) { return 0; }
MgErr CINSave(void*) { return 0; }
MgErr CINUnload() { return 0; }

// Reentrant: runs share only the spare document block, which one atomic exchange hands
// to one run at a time, so LabVIEW may run several at once.
MgErr CINProperties(int32_t property, void* data) {
  if (property != kReentrancyProperty) return kNotSupported;
  const int32_t reentrant = 1;
  std::memcpy(data, &reentrant, sizeof reentrant);
  return 0;
}

using qel::CinRoutine;

// In the order of qel::CinRoutineIndex.
const CinRoutine kRoutines[qel::kCinRoutineCount] = {
    reinterpret_cast<CinRoutine>(&CINInit),   reinterpret_cast<CinRoutine>(&CINDispose),
    reinterpret_cast<CinRoutine>(&CINAbort),  reinterpret_cast<CinRoutine>(&CINRun),
    reinterpret_cast<CinRoutine>(&CINLoad),   reinterpret_cast<CinRoutine>(&CINSave),
    reinterpret_cast<CinRoutine>(&CINUnload), reinterpret_cast<CinRoutine>(&CINProperties),
};

qel::CinHeader header = {{0}, {'C', 'I', 'N', ' '}, qel::kCinVersion, nullptr, {0}};

}  // namespace

// Asked by LabVIEW each time it loads the module; a process that is not LabVIEW ends
// here, in the import library's message box.
extern "C" __declspec(dllexport) void* GetLVSBHeader() {
  FindLVRTTable();
  header.routines = kRoutines;
  return &header;
}
