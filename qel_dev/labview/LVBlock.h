// LVBlock.h - reading and writing LabVIEW blocks (an int32 count, then packed elements)
// and the write that every array of handles shares.
#pragma once

#include <cstddef>
#include <cstring>

#include "ErrorCluster.h"
#include "LVMemoryManager.h"
#include "LVTypes.h"

namespace lvblock {

// Blocks are packed: an element may sit at any byte offset, so nothing here forms a
// typed pointer to an element; values travel through memcpy.

inline char* Block(const void* handle) {
  return static_cast<char*>(*static_cast<void* const*>(handle));
}

inline char* Elements(const void* handle) { return Block(handle) + sizeof(int32_t); }

// The block's count; 0 when the handle or its block is null.
inline int32_t Count(const void* handle) {
  if (handle == nullptr || *static_cast<void* const*>(handle) == nullptr) return 0;
  int32_t count;
  std::memcpy(&count, Block(handle), sizeof count);
  return count;
}

inline void SetCount(const void* handle, int32_t count) {
  std::memcpy(Block(handle), &count, sizeof count);
}

// Slots of an array of handles are handle-wide and the block itself is aligned, so the
// address of a slot is aligned for the handle it holds and may be handed to a writer.
template <typename Slot>
Slot* SlotAt(const void* handle, int32_t index) {
  return reinterpret_cast<Slot*>(Elements(handle) + size_t(index) * sizeof(Slot));
}

template <typename Slot>
Slot ReadSlot(const void* handle, int32_t index) {
  Slot slot;
  std::memcpy(&slot, Elements(handle) + size_t(index) * sizeof(Slot), sizeof slot);
  return slot;
}

template <typename Slot>
void WriteSlot(const void* handle, int32_t index, Slot value) {
  std::memcpy(Elements(handle) + size_t(index) * sizeof(Slot), &value, sizeof value);
}

// Writes `size` elements into the array of handles that *handle holds (null: created).
// Surplus element handles are released from the last down, each first passed to
// emptySlot(slot) (which may record a fatal code); the block is resized with the
// handle-wide type code; then writeSlot(i, slot) fills slot i, new slots starting null.
//
// The count never names a released handle: it follows each release, so a failed
// release or resize leaves a block that owns exactly the handles it counts. A failed
// element write leaves the later slots as they were, so the count then covers every slot
// that still holds a handle (the failed one when it holds one, and the old handles behind
// it), never fewer: LabVIEW disposes of a block by its count, and nothing is stranded.
// The fatal code in error tells that the write failed.
template <typename Slot, typename Handle, typename EmptySlot, typename WriteElement>
void WriteHandleArray(ErrorCluster* error, Handle* handle, int32_t size, EmptySlot emptySlot,
                      WriteElement writeSlot) {
  if (error->FatalStatus()) return;
  const int32_t oldCount = *handle == nullptr ? 0 : Count(*handle);

  for (int32_t i = oldCount - 1; i >= size; --i) {
    emptySlot(SlotAt<Slot>(*handle, i));
    if (error->FatalStatus()) return;
    MgErr status = DSDisposeHandle(reinterpret_cast<UHandle>(ReadSlot<Slot>(*handle, i)));
    if (status != 0) {
      error->SetFatal(status);
      return;
    }
    SetCount(*handle, i);
  }

  MgErr status = NumericArrayResize(LVTypeUInt32, 1, reinterpret_cast<UHandle*>(handle), size);
  if (status != 0) {
    error->SetFatal(status);
    return;
  }
  SetCount(*handle, 0);

  const int32_t oldKept = oldCount < size ? oldCount : size;
  for (int32_t i = 0; i < size; ++i) {
    if (i >= oldCount) WriteSlot<Slot>(*handle, i, nullptr);
    writeSlot(i, SlotAt<Slot>(*handle, i));
    if (error->FatalStatus()) {
      const int32_t held = ReadSlot<Slot>(*handle, i) != nullptr ? i + 1 : i;
      SetCount(*handle, held > oldKept ? held : oldKept);
      return;
    }
    SetCount(*handle, i + 1);
  }
}

}  // namespace lvblock
