// TArray.h - owned one-dimensional numeric and boolean arrays that mirror LabVIEW's.
#pragma once

#include <cstddef>

#include "BufferCapacity.h"
#include "ErrorCluster.h"
#include "LVTypes.h"
#include "QelDevApi.h"

// T is the element, TypeCode its LabVIEW type code, H the LabVIEW handle type. The buffer
// holds GetSize() elements, with room behind them for appends (Capacity(GetSize())
// elements in all, see BufferCapacity.h), and is null when empty; elements are copied as
// raw memory.
// Only the nine instances below exist; they are compiled once, in qel_dev.
template <typename T, int TypeCode, typename H>
class QEL_DEV_API TArray {
 public:
  typedef T ElementType;
  typedef H HandleType;

  TArray();
  TArray(H handle);
  TArray(const T* values, int count);
  TArray(const TArray& other);
  TArray(int count, T first, ...);  // max(count, 1) elements, further ones promoted
  TArray(int count);                // count zero elements
  virtual ~TArray();

  TArray& operator=(const TArray& other);

  int GetSize() const;
  int GetUpperBound() const;
  operator const T*() const;
  T& operator[](int index);       // the element, or dummy set to zero
  T operator[](int index) const;  // the element, or zero
  TArray SubArray(int start, int count) const;
  // Inserts before element index; an index outside [0, GetSize()) appends. An append into
  // the room behind the elements is inline, with no call into qel_dev.dll; anything else
  // is inserted out of line.
  TArray& Insert(T value, int index);
  TArray& Insert(const TArray& values, int index);
  TArray& Initialize(T value, int count);  // count < 0: keep the size

  // Resizes *handle (allocating it when null) and copies the elements; a failed resize
  // becomes the fatal code of error. An error cluster holding a fatal code stops it.
  void SetLV_Array(ErrorCluster* error, H* handle) const;

  bool operator==(const TArray& other) const;  // exact, also for floating point
  bool operator!=(const TArray& other) const;
  bool operator<(const TArray& other) const;   // lexicographic, prefix first
  bool operator<=(const TArray& other) const;
  bool operator>(const TArray& other) const;
  bool operator>=(const TArray& other) const;

  static T dummy;  // target of out-of-range non-const indexing

 protected:
  int CompareTest(const TArray& other) const;

 private:
  TArray& InsertOutOfRoom(T value, int index);

  template <typename>
  friend struct QelDevLayout;

  // Frozen for major version 1: the inline append of every plug-in built reads both at
  // these offsets and stores into the room that BufferCapacity.h gives a buffer.
  T* Data;
  int Size;
};

#if !defined(QEL_DEV_BUILDING) || defined(QEL_DEV_INSTANTIATING_TARRAY)
template <typename T, int TypeCode, typename H>
QEL_DEV_CLIENT_INLINE TArray<T, TypeCode, H>& TArray<T, TypeCode, H>::Insert(T value, int index) {
  const bool appends = unsigned(index) >= unsigned(Size);
  if (appends && !buffercapacity::IsFull(uint32_t(Size))) {  // a size of 0 counts as full
    Data[Size] = value;
    Size += 1;
    return *this;
  }
  return InsertOutOfRoom(value, index);
}
#endif

#define QEL_DEV_TARRAY_INSTANCES(X)                 \
  X(char, LVTypeInt8, LV_int8Array**)               \
  X(unsigned char, LVTypeUInt8, LV_uInt8Array**)    \
  X(short, LVTypeInt16, LV_int16Array**)            \
  X(unsigned short, LVTypeUInt16, LV_uInt16Array**) \
  X(long, LVTypeInt32, LV_int32Array**)             \
  X(unsigned long, LVTypeUInt32, LV_uInt32Array**)  \
  X(float, LVTypeFloat32, LV_float32Array**)        \
  X(double, LVTypeFloat64, LV_float64Array**)       \
  X(bool, LVTypeInt8, LV_boolArray**)

typedef TArray<char, LVTypeInt8, LV_int8Array**> TInt8Array;
typedef TArray<unsigned char, LVTypeUInt8, LV_uInt8Array**> TUInt8Array;
typedef TArray<short, LVTypeInt16, LV_int16Array**> TInt16Array;
typedef TArray<unsigned short, LVTypeUInt16, LV_uInt16Array**> TUInt16Array;
typedef TArray<long, LVTypeInt32, LV_int32Array**> TInt32Array;
typedef TArray<unsigned long, LVTypeUInt32, LV_uInt32Array**> TUInt32Array;
typedef TArray<float, LVTypeFloat32, LV_float32Array**> TFloat32Array;
typedef TArray<double, LVTypeFloat64, LV_float64Array**> TFloat64Array;
typedef TArray<bool, LVTypeInt8, LV_boolArray**> TBoolArray;

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <typename T, int TypeCode, typename H>
struct QelDevLayout<TArray<T, TypeCode, H>> {
  typedef TArray<T, TypeCode, H> Array;
  QEL_DEV_FROZEN_SIZE(Array, 12);
  QEL_DEV_FROZEN_OFFSET(Array, Data, 4);
  QEL_DEV_FROZEN_OFFSET(Array, Size, 8);
};
QEL_DEV_LAYOUT_CHECKS_END
#define QEL_DEV_PIN_TARRAY(T, C, H) static_assert(sizeof(QelDevLayout<TArray<T, C, H>>) != 0, "");
QEL_DEV_TARRAY_INSTANCES(QEL_DEV_PIN_TARRAY)
#undef QEL_DEV_PIN_TARRAY
#endif

// Clients import the instances from qel_dev instead of compiling their own.
#if !defined(QEL_DEV_INSTANTIATING_TARRAY)
#define QEL_DEV_DECLARE_TARRAY(T, C, H) extern template class TArray<T, C, H>;
QEL_DEV_TARRAY_INSTANCES(QEL_DEV_DECLARE_TARRAY)
#undef QEL_DEV_DECLARE_TARRAY
#endif
