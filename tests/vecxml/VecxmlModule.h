// VecxmlModule.h - vecxml.dll loaded as LabVIEW loads it: by name, then its header and
// the routine table the header points at.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "CinHeader.h"
#include "LVTypes.h"
#include "WindowsHandles.h"

namespace vecxml_testing {

typedef MgErr (*NoArgumentRoutine)();
typedef MgErr (*OneArgumentRoutine)(void*);
typedef MgErr (*PropertiesRoutine)(int32_t property, void* data);
typedef MgErr (*RunRoutine)(LV_ErrorCluster* errorIO, LStr** path, LV_stringArray** names,
                            LV_stringArrayArray** values, LV_int32Array** order, LStr** trailer);

using RoutineIndex = qel::CinRoutineIndex;
constexpr size_t kHeaderSize = sizeof(qel::CinHeader);
constexpr size_t kTableOffset = offsetof(qel::CinHeader, routines);

class VecxmlModule {
 public:
  VecxmlModule() : module_(LoadLibraryA("vecxml.dll")) {}

  HMODULE Handle() const { return module_.get(); }

  // GetLVSBHeader's result, null when the module or the export is missing.
  const unsigned char* Header() const {
    if (!module_) return nullptr;
    auto get = reinterpret_cast<void* (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_.get(), "GetLVSBHeader")));
    return get == nullptr ? nullptr : static_cast<const unsigned char*>(get());
  }

  // Entry index of the routine table the header points at.
  template <typename Routine>
  Routine Get(RoutineIndex index) const {
    return reinterpret_cast<Routine>(qel::CinRoutineOf(Header(), index));
  }

 private:
  qel::UniqueModule module_;
};

}  // namespace vecxml_testing
