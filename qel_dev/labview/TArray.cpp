// One body for every numeric and boolean array instance; qel_dev compiles and exports
// the instances listed in TArray.h.
#define QEL_DEV_INSTANTIATING_TARRAY
#include "TArray.h"

#include <cstdarg>
#include <cstring>
#include <type_traits>
#include <utility>

#include "ArrayRules.h"
#include "BufferCapacity.h"
#include "HeapBlock.h"
#include "LVBlock.h"
#include "LVMemoryManager.h"

namespace {

// The type an argument of type T arrives as through "...": int for the narrow integers
// and bool, double for float, T itself for the 32-bit integers and double.
template <typename T>
using Promoted = typename std::conditional<std::is_floating_point<T>::value, double,
                                           decltype(+std::declval<T>())>::type;

// The order comparisons use: plain char is the signed 8-bit element.
template <typename T>
using Ordered = typename std::conditional<std::is_same<T, char>::value, signed char, T>::type;

// The bytes of the buffer behind count elements, with its room for appends. A count
// whose own bytes the address space cannot hold is named as such, not by its capacity.
template <typename T>
uint64_t BufferBytes(int count) {
  const uint64_t exact = uint64_t(count) * sizeof(T);
  if (exact > SIZE_MAX) heapblock::OutOfMemory(exact);
  return buffercapacity::Capacity(uint64_t(count)) * sizeof(T);
}

// A buffer for count elements, or null for none. Elements are raw memory.
template <typename T>
T* Allocate(int count) {
  return count > 0 ? static_cast<T*>(heapblock::Allocate(BufferBytes<T>(count))) : nullptr;
}

template <typename T>
T* AllocateZeroed(int count) {
  return count > 0 ? static_cast<T*>(heapblock::AllocateZeroed(BufferBytes<T>(count))) : nullptr;
}

template <typename T>
void Release(T* data, int count) {
  heapblock::Release(data, BufferBytes<T>(count));
}

// memcpy of count elements; an empty buffer may be null, which memcpy must not see.
template <typename T>
void CopyElements(void* target, const void* source, int count) {
  if (count > 0) std::memcpy(target, source, size_t(count) * sizeof(T));
}

// Elements from outside (a LabVIEW block, a caller's buffer) into this array's buffer.
// A boolean byte may hold any value there: every non-zero byte becomes true, so each
// stored bool is 0 or 1 and compares and writes back as such.
template <typename T>
void ImportElements(T* target, const void* source, int count) {
  CopyElements<T>(target, source, count);
}

template <>
void ImportElements<bool>(bool* target, const void* source, int count) {
  const unsigned char* bytes = static_cast<const unsigned char*>(source);
  for (int i = 0; i < count; ++i) target[i] = bytes[i] != 0;
}

template <typename T>
T* CopyOf(const T* values, int count) {
  T* data = Allocate<T>(count);
  CopyElements<T>(data, values, count);
  return data;
}

// Makes room for `inserted` elements before element `at`: within the buffer's room when
// it has enough, else the buffer grows to the new size's capacity with realloc (in place
// when the heap can); the tail moves up with one memmove.
template <typename T>
T* Opened(T* data, int size, int at, int inserted) {
  const int grown = heapblock::CheckedCount(int64_t(size) + inserted, sizeof(T));
  // Up to its capacity the new size has the same capacity: the block stays as it is.
  T* result = uint64_t(grown) <= buffercapacity::Capacity(uint64_t(size))
                  ? data
                  : static_cast<T*>(
                        heapblock::Resize(data, BufferBytes<T>(size), BufferBytes<T>(grown)));
  if (at < size)
    std::memmove(result + at + inserted, result + at, size_t(size - at) * sizeof(T));
  return result;
}

}  // namespace

template <typename T, int TypeCode, typename H>
T TArray<T, TypeCode, H>::dummy;

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>::TArray() : Data(nullptr), Size(0) {}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>::TArray(H handle) : Data(nullptr), Size(0) {
  int32_t count = lvblock::Count(handle);
  if (count <= 0) return;
  Data = Allocate<T>(count);
  ImportElements<T>(Data, lvblock::Elements(handle), count);
  Size = count;
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>::TArray(const T* values, int count) : Data(nullptr), Size(0) {
  if (count < 1 || values == nullptr) return;
  Data = Allocate<T>(count);
  ImportElements<T>(Data, values, count);
  Size = count;
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>::TArray(const TArray& other)
    : Data(CopyOf(other.Data, other.Size)), Size(other.Size) {}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>::TArray(int count, T first, ...) : Data(nullptr), Size(count >= 1 ? count : 1) {
  Data = Allocate<T>(Size);
  Data[0] = first;
  va_list arguments;
  va_start(arguments, first);
  for (int i = 1; i < Size; ++i) Data[i] = static_cast<T>(va_arg(arguments, Promoted<T>));
  va_end(arguments);
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>::TArray(int count)
    : Data(AllocateZeroed<T>(count)), Size(count > 0 ? count : 0) {}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>::~TArray() {
  Release(Data, Size);
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>& TArray<T, TypeCode, H>::operator=(const TArray& other) {
  if (&other == this) return *this;
  T* data = CopyOf(other.Data, other.Size);
  Release(Data, Size);
  Data = data;
  Size = other.Size;
  return *this;
}

template <typename T, int TypeCode, typename H>
int TArray<T, TypeCode, H>::GetSize() const {
  return Size;
}

template <typename T, int TypeCode, typename H>
int TArray<T, TypeCode, H>::GetUpperBound() const {
  return Size - 1;
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>::operator const T*() const {
  return Data;
}

template <typename T, int TypeCode, typename H>
T& TArray<T, TypeCode, H>::operator[](int index) {
  if (index >= 0 && index < Size) return Data[index];
  dummy = T();
  return dummy;
}

template <typename T, int TypeCode, typename H>
T TArray<T, TypeCode, H>::operator[](int index) const {
  return index >= 0 && index < Size ? Data[index] : T();
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H> TArray<T, TypeCode, H>::SubArray(int start, int count) const {
  int length;
  if (!arrayrules::Slice(Size, start, count, &length)) return TArray();
  return TArray(Data + start, length);
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>& TArray<T, TypeCode, H>::InsertOutOfRoom(T value, int index) {
  const int at = arrayrules::InsertionPoint(Size, index);
  Data = Opened(Data, Size, at, 1);
  Data[at] = value;
  Size += 1;
  return *this;
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>& TArray<T, TypeCode, H>::Insert(const TArray& values, int index) {
  const int inserted = values.Size;
  if (inserted == 0) return *this;
  const int at = arrayrules::InsertionPoint(Size, index);
  const bool itself = &values == this;
  Data = Opened(Data, Size, at, inserted);
  if (itself) {
    // Its elements now stand before the gap and behind it; neither copy overlaps.
    CopyElements<T>(Data + at, Data, at);
    CopyElements<T>(Data + 2 * at, Data + at + inserted, Size - at);
  } else {
    CopyElements<T>(Data + at, values.Data, inserted);
  }
  Size += inserted;
  return *this;
}

template <typename T, int TypeCode, typename H>
TArray<T, TypeCode, H>& TArray<T, TypeCode, H>::Initialize(T value, int count) {
  if (count < 0) count = Size;
  if (buffercapacity::Capacity(uint64_t(count)) != buffercapacity::Capacity(uint64_t(Size))) {
    // The new buffer first: a failure never leaves Data dangling.
    T* data = Allocate<T>(count);
    Release(Data, Size);
    Data = data;
  }
  Size = count;
  for (int i = 0; i < Size; ++i) Data[i] = value;
  return *this;
}

template <typename T, int TypeCode, typename H>
void TArray<T, TypeCode, H>::SetLV_Array(ErrorCluster* error, H* handle) const {
  if (error->FatalStatus()) return;
  MgErr status = NumericArrayResize(TypeCode, 1, reinterpret_cast<UHandle*>(handle), Size);
  if (status != 0) {
    error->SetFatal(status);
    return;
  }
  CopyElements<T>(lvblock::Elements(*handle), Data, Size);
  lvblock::SetCount(*handle, Size);
}

template <typename T, int TypeCode, typename H>
bool TArray<T, TypeCode, H>::operator==(const TArray& other) const {
  if (Size != other.Size) return false;
  // Element by element, not memcmp: 0.0 equals -0.0.
  for (int i = 0; i < Size; ++i) {
    if (!(Data[i] == other.Data[i])) return false;
  }
  return true;
}

template <typename T, int TypeCode, typename H>
bool TArray<T, TypeCode, H>::operator!=(const TArray& other) const {
  return !(*this == other);
}

template <typename T, int TypeCode, typename H>
bool TArray<T, TypeCode, H>::operator<(const TArray& other) const {
  return CompareTest(other) < 0;
}

template <typename T, int TypeCode, typename H>
bool TArray<T, TypeCode, H>::operator<=(const TArray& other) const {
  return CompareTest(other) <= 0;
}

template <typename T, int TypeCode, typename H>
bool TArray<T, TypeCode, H>::operator>(const TArray& other) const {
  return CompareTest(other) > 0;
}

template <typename T, int TypeCode, typename H>
bool TArray<T, TypeCode, H>::operator>=(const TArray& other) const {
  return CompareTest(other) >= 0;
}

template <typename T, int TypeCode, typename H>
int TArray<T, TypeCode, H>::CompareTest(const TArray& other) const {
  return arrayrules::LexicographicOrder(Size, other.Size, [&](int i) { return Ordered<T>(Data[i]); },
                                        [&](int i) { return Ordered<T>(other.Data[i]); });
}

#define QEL_DEV_DEFINE_TARRAY(T, C, H) template class TArray<T, C, H>;
QEL_DEV_TARRAY_INSTANCES(QEL_DEV_DEFINE_TARRAY)
#undef QEL_DEV_DEFINE_TARRAY
