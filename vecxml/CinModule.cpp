// The code-interface module's face to LabVIEW: the header that GetLVSBHeader returns
// and the routine table it points at. Only CINRun does any work.
#include <cstdint>
#include <cstring>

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

// Reentrant: runs share nothing, so LabVIEW may run several at once.
MgErr CINProperties(int32_t property, void* data) {
  if (property != kReentrancyProperty) return kNotSupported;
  const int32_t reentrant = 1;
  std::memcpy(data, &reentrant, sizeof reentrant);
  return 0;
}

typedef void (*AnyRoutine)();

// In the order LabVIEW's code-interface convention indexes them.
const AnyRoutine kRoutines[8] = {
    reinterpret_cast<AnyRoutine>(&CINInit),   reinterpret_cast<AnyRoutine>(&CINDispose),
    reinterpret_cast<AnyRoutine>(&CINAbort),  reinterpret_cast<AnyRoutine>(&CINRun),
    reinterpret_cast<AnyRoutine>(&CINLoad),   reinterpret_cast<AnyRoutine>(&CINSave),
    reinterpret_cast<AnyRoutine>(&CINUnload), reinterpret_cast<AnyRoutine>(&CINProperties),
};

#pragma pack(push, 1)
struct CinHeader {
  uint8_t reserved[8];
  char typeTag[4];          // "CIN "
  int32_t version;          // 4
  const AnyRoutine* routines;
  uint8_t unused[12];
};
#pragma pack(pop)
static_assert(sizeof(CinHeader) == 32, "the header is 32 packed bytes");

CinHeader header = {{0}, {'C', 'I', 'N', ' '}, 4, nullptr, {0}};

}  // namespace

// Asked by LabVIEW each time it loads the module; a process that is not LabVIEW ends
// here, in the import library's message box.
extern "C" __declspec(dllexport) void* GetLVSBHeader() {
  FindLVRTTable();
  header.routines = kRoutines;
  return &header;
}
