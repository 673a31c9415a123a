// OwnedObjects.h - exactly sized pointer arrays of objects that never move: the storage
// of the arrays whose elements are objects (strings, rows).
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <new>

#include "HeapBlock.h"

namespace ownedobjects {

// Objects made together (by a constructor, a refill, one insertion) share one block: a
// string array read from LabVIEW costs one allocation for all its element objects, not
// one each. Objects never leave an array one by one (only all together), so a block is
// released when its array's objects are destroyed. The entry of a block's first object
// carries kBlockStart in its lowest bit (objects are at least 4-byte aligned): the mark
// of what to free. Every access goes through At, which drops the mark.
constexpr uintptr_t kBlockStart = 1;

template <typename T>
T* Untagged(T* entry) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(entry) & ~kBlockStart);
}

template <typename T>
bool StartsBlock(T* entry) {
  return (reinterpret_cast<uintptr_t>(entry) & kBlockStart) != 0;
}

// The object of entry i (entries from elsewhere, without marks, read the same).
template <typename T>
T& At(T* const* objects, int i) {
  return *Untagged(objects[i]);
}

// count new objects in one block, made from make(i) (in place, when that is a temporary
// of type T), their entries written to entries[0, count).
template <typename T, typename Make>
void MakeInto(T** entries, int count, Make make) {
  if (count <= 0) return;
  static_assert(alignof(T) > kBlockStart, "the block mark needs a free low bit");
  T* block = static_cast<T*>(heapblock::Allocate(uint64_t(count) * sizeof(T)));
  for (int i = 0; i < count; ++i) entries[i] = new (block + i) T(make(i));
  entries[0] = reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(block) | kBlockStart);
}

// A pointer array of exactly count entries, or null for none.
template <typename T>
T** Allocate(int count) {
  return count > 0 ? static_cast<T**>(heapblock::Allocate(uint64_t(count) * sizeof(T*))) : nullptr;
}

// count new objects, the i-th made from make(i); null for none.
template <typename T, typename Make>
T** Made(int count, Make make) {
  T** objects = Allocate<T>(count);
  MakeInto(objects, count, make);
  return objects;
}

// count new objects made from first and the variadic arguments behind it, each read
// as type A, in order.
template <typename T, typename A, typename Make>
T** Made(int count, A first, va_list further, Make make) {
  return Made<T>(count, [&](int i) { return make(i == 0 ? first : va_arg(further, A)); });
}

// Places `inserted` new objects made from make(i) before entry `at`. The pointer array
// grows to its new exact size with realloc (in place when the heap can); the kept
// objects move, they are not copied. The new objects are made at the end while every
// kept entry is still in its place, so make may read this array's own objects, then
// rotated into position.
template <typename T, typename Make>
void Insert(T**& objects, int& size, int at, Make make, int inserted) {
  const int grown = heapblock::CheckedCount(int64_t(size) + inserted, sizeof(T*));
  objects = static_cast<T**>(
      heapblock::Resize(objects, uint64_t(size) * sizeof(T*), uint64_t(grown) * sizeof(T*)));
  MakeInto(objects + size, inserted, make);
  std::rotate(objects + at, objects + size, objects + grown);
  size = grown;
}

// Destroys every object (through its virtual destructor), then their blocks and the
// pointer array; leaves null and 0.
template <typename T>
void Destroy(T**& objects, int& size) {
  for (int i = 0; i < size; ++i) At(objects, i).~T();
  for (int i = 0; i < size; ++i)
    if (StartsBlock(objects[i])) heapblock::Release(Untagged(objects[i]));
  heapblock::Release(objects);
  objects = nullptr;
  size = 0;
}

// Replaces the objects by count new ones made from make(i), made before the old ones go:
// make may read them.
template <typename T, typename Make>
void Replace(T**& objects, int& size, int count, Make make) {
  T** made = Made<T>(count, make);
  Destroy(objects, size);
  objects = made;
  size = count > 0 ? count : 0;
}

}  // namespace ownedobjects
