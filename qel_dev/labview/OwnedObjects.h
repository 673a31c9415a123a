// OwnedObjects.h - exactly sized pointer arrays of separately allocated objects: the
// storage of the arrays whose elements are objects (strings, rows).
#pragma once

#include <cstdarg>

namespace ownedobjects {

// A pointer array of exactly count entries, or null for none.
template <typename T>
T** Allocate(int count) {
  return count > 0 ? new T*[count] : nullptr;
}

// count new objects, the i-th made from make(i); null for none.
template <typename T, typename Make>
T** Made(int count, Make make) {
  T** objects = Allocate<T>(count);
  for (int i = 0; i < count; ++i) objects[i] = new T(make(i));
  return objects;
}

// count new objects made from first and the variadic arguments behind it, each read
// as type A.
template <typename T, typename A, typename Make>
T** Made(int count, A first, va_list further, Make make) {
  T** objects = Allocate<T>(count);
  objects[0] = new T(make(first));
  for (int i = 1; i < count; ++i) objects[i] = new T(make(va_arg(further, A)));
  return objects;
}

// Places `inserted` new objects made from make(i) before entry `at` in a new pointer
// array, which replaces the old one. The kept objects move; they are not copied. The new
// ones are made before the old array goes, so make may read this array's own objects.
template <typename T, typename Make>
void Insert(T**& objects, int& size, int at, Make make, int inserted) {
  T** result = Allocate<T>(size + inserted);
  for (int i = 0; i < at; ++i) result[i] = objects[i];
  for (int i = 0; i < inserted; ++i) result[at + i] = new T(make(i));
  for (int i = at; i < size; ++i) result[inserted + i] = objects[i];
  delete[] objects;
  objects = result;
  size += inserted;
}

// Destroys every object and the pointer array; leaves null and 0.
template <typename T>
void Destroy(T**& objects, int& size) {
  for (int i = 0; i < size; ++i) delete objects[i];
  delete[] objects;
  objects = nullptr;
  size = 0;
}

}  // namespace ownedobjects
