// VecxmlModule.h - vecxml.dll loaded as LabVIEW loads it: by name, then its header and
// the routine table the header points at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "LVTypes.h"

namespace vecxml_testing {

typedef MgErr (*NoArgumentRoutine)();
typedef MgErr (*OneArgumentRoutine)(void*);
typedef MgErr (*PropertiesRoutine)(int32_t property, void* data);
typedef MgErr (*RunRoutine)(LV_ErrorCluster* errorIO, LStr** path, LV_stringArray** names,
                            LV_stringArrayArray** values, LV_int32Array** order, LStr** trailer);

constexpr size_t kHeaderSize = 32;
constexpr size_t kTableOffset = 16;
enum RoutineIndex { kInit, kDispose, kAbort, kRun, kLoad, kSave, kUnload, kProperties };

class VecxmlModule {
 public:
  VecxmlModule() : module_(LoadLibraryA("vecxml.dll")) {}
  ~VecxmlModule() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  VecxmlModule(const VecxmlModule&) = delete;
  VecxmlModule& operator=(const VecxmlModule&) = delete;

  HMODULE Handle() const { return module_; }

  // GetLVSBHeader's result, null when the module or the export is missing.
  const unsigned char* Header() const {
    if (module_ == nullptr) return nullptr;
    auto get = reinterpret_cast<void* (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "GetLVSBHeader")));
    return get == nullptr ? nullptr : static_cast<const unsigned char*>(get());
  }

  // Entry index of the table whose address the header holds at byte 16.
  template <typename Routine>
  Routine Get(RoutineIndex index) const {
    const unsigned char* header = Header();
    if (header == nullptr) return nullptr;
    const unsigned char* table;
    std::memcpy(&table, header + kTableOffset, sizeof table);
    Routine routine;
    std::memcpy(&routine, table + size_t(index) * sizeof(void*), sizeof routine);
    return routine;
  }

 private:
  HMODULE module_;
};

}  // namespace vecxml_testing
