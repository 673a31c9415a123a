// OwnedObjects.h - exactly sized pointer arrays of separately allocated objects: the
// storage of the arrays whose elements are objects (strings, rows).
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>

#include "HeapBlock.h"

namespace ownedobjects {

// A new object in a block of its own, made from what make() gives (in place, when that
// is a temporary of type T).
template <typename T, typename Make>
T* NewObject(Make make) {
  return new (heapblock::ObjectBlock<T>()) T(make());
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
  for (int i = 0; i < count; ++i) objects[i] = NewObject<T>([&] { return make(i); });
  return objects;
}

// count new objects made from first and the variadic arguments behind it, each read
// as type A.
template <typename T, typename A, typename Make>
T** Made(int count, A first, va_list further, Make make) {
  T** objects = Allocate<T>(count);
  objects[0] = NewObject<T>([&] { return make(first); });
  for (int i = 1; i < count; ++i)
    objects[i] = NewObject<T>([&] { return make(va_arg(further, A)); });
  return objects;
}

// Places `inserted` new objects made from make(i) before entry `at`. The pointer array
// grows to its new exact size with realloc (in place when the heap can); the kept
// objects move, they are not copied. The new objects are made at the end while every
// kept entry is still in its place, so make may read this array's own objects, then
// rotated into position.
template <typename T, typename Make>
void Insert(T**& objects, int& size, int at, Make make, int inserted) {
  const int grown = heapblock::CheckedCount(int64_t(size) + inserted, sizeof(T*));
  objects = static_cast<T**>(heapblock::Resize(objects, uint64_t(grown) * sizeof(T*)));
  for (int i = 0; i < inserted; ++i)
    objects[size + i] = NewObject<T>([&] { return make(i); });
  std::rotate(objects + at, objects + size, objects + grown);
  size = grown;
}

// Destroys every object and the pointer array; leaves null and 0.
template <typename T>
void Destroy(T**& objects, int& size) {
  for (int i = 0; i < size; ++i) heapblock::Delete(objects[i]);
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
