// CinHeader.h - the header that a code-interface module's GetLVSBHeader gives LabVIEW.
//
// 32 packed bytes: 8 reserved, the type tag "CIN ", the version 4, the address of the
// routine table, 12 unused; every unnamed byte is 0. The table holds the routines in the
// order of CinRoutineIndex.
#pragma once

#include <cstdint>

namespace qel {

typedef void (*CinRoutine)();

enum CinRoutineIndex {
  kCinInit,
  kCinDispose,
  kCinAbort,
  kCinRun,
  kCinLoad,
  kCinSave,
  kCinUnload,
  kCinProperties,
  kCinRoutineCount
};

#pragma pack(push, 1)
struct CinHeader {
  uint8_t reserved[8];
  char typeTag[4];
  int32_t version;
  const CinRoutine* routines;
  uint8_t unused[12];
};
#pragma pack(pop)
static_assert(sizeof(CinHeader) == 32, "the header is 32 packed bytes");

constexpr char kCinTypeTag[4] = {'C', 'I', 'N', ' '};
constexpr int32_t kCinVersion = 4;

// What a module's header holds, read as LabVIEW reads it; the routine is null when header
// is null, is no "CIN " header or points at no table.
CinRoutine CinRoutineOf(const void* header, CinRoutineIndex index);
// Whether header is non-null and starts with the "CIN " type tag where it belongs.
bool IsCinHeader(const void* header);

}  // namespace qel
