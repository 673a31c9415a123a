// TArrayArray.h - owned two-dimensional (possibly ragged) arrays held as a list of rows.
#pragma once

#include <cstddef>

#include "ErrorCluster.h"
#include "LVTypes.h"
#include "QelDevApi.h"
#include "TArray.h"
#include "TStringArray.h"

// R is the row type (a TArray instance or TStringArray), E its element, H the LabVIEW
// handle to an array of row handles. Only the ten instances below exist.
template <typename R, typename E, typename H>
class QEL_DEV_API TArrayArray {
 public:
  typedef R RowType;
  typedef H HandleType;

  TArrayArray();
  TArrayArray(H handle);
  TArrayArray(const R* rows, int count);
  TArrayArray(const TArrayArray& other);
  TArrayArray(int count, int firstRowLength, ...);  // rows of the given lengths
  TArrayArray(int count, const R* firstRow, ...);   // copies of the given rows
  TArrayArray(int count);                           // count empty rows
  virtual ~TArrayArray();

  TArrayArray& operator=(const TArrayArray& other);

  int GetSize() const;
  int GetUpperBound() const;
  R& operator[](int index);       // the row, or the shared dummy row (kept between uses)
  R operator[](int index) const;  // a copy of the row, or an empty row
  TArrayArray SubArray(int start, int count) const;
  TArrayArray& Insert(const R& row, int index);  // out of range: append
  TArrayArray& Insert(const TArrayArray& rows, int index);
  TArrayArray& Initialize(const E& value);          // every element of every row
  TArrayArray& Initialize(const R& row, int count);  // count < 0: keep the row count

  TArray<long, LVTypeInt32, LV_int32Array**> GetSizes() const;
  long GetTotalElements() const;
  R CreateFlattenedArray() const;

  // Keeps the block's row handles in step with the rows: surplus ones emptied and
  // disposed of from the last down, missing ones created. After a failure (the fatal
  // code of error) the count still covers every slot that holds a row handle, so
  // disposing of the block by its count releases them all.
  void SetLV_Array(ErrorCluster* error, H* handle) const;

  static R dummy;

 protected:
  TArrayArray(R** rows, int count);
  void Empty();

 private:
  // Every read of an entry of Rows: the row, its block mark dropped.
  R& Row(int index) const;

  // Size entries; the first entry of each block of rows made together carries a mark in
  // bit 0 and is no address to follow (OwnedObjects.h): read entries through Row.
  R** Rows;
  int Size;

  template <typename>
  friend struct QelDevLayout;
};

#define QEL_DEV_TARRAYARRAY_INSTANCES(X)          \
  X(TInt8Array, char, LV_int8ArrayArray**)         \
  X(TUInt8Array, unsigned char, LV_uInt8ArrayArray**) \
  X(TInt16Array, short, LV_int16ArrayArray**)      \
  X(TUInt16Array, unsigned short, LV_uInt16ArrayArray**) \
  X(TInt32Array, long, LV_int32ArrayArray**)       \
  X(TUInt32Array, unsigned long, LV_uInt32ArrayArray**) \
  X(TFloat32Array, float, LV_float32ArrayArray**)  \
  X(TFloat64Array, double, LV_float64ArrayArray**) \
  X(TBoolArray, bool, LV_boolArrayArray**)         \
  X(TStringArray, TString, LV_stringArrayArray**)

typedef TArrayArray<TInt8Array, char, LV_int8ArrayArray**> TInt8ArrayArray;
typedef TArrayArray<TUInt8Array, unsigned char, LV_uInt8ArrayArray**> TUInt8ArrayArray;
typedef TArrayArray<TInt16Array, short, LV_int16ArrayArray**> TInt16ArrayArray;
typedef TArrayArray<TUInt16Array, unsigned short, LV_uInt16ArrayArray**> TUInt16ArrayArray;
typedef TArrayArray<TInt32Array, long, LV_int32ArrayArray**> TInt32ArrayArray;
typedef TArrayArray<TUInt32Array, unsigned long, LV_uInt32ArrayArray**> TUInt32ArrayArray;
typedef TArrayArray<TFloat32Array, float, LV_float32ArrayArray**> TFloat32ArrayArray;
typedef TArrayArray<TFloat64Array, double, LV_float64ArrayArray**> TFloat64ArrayArray;
typedef TArrayArray<TBoolArray, bool, LV_boolArrayArray**> TBoolArrayArray;
typedef TArrayArray<TStringArray, TString, LV_stringArrayArray**> TStringArrayArray;

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <typename R, typename E, typename H>
struct QelDevLayout<TArrayArray<R, E, H>> {
  typedef TArrayArray<R, E, H> Array;
  QEL_DEV_FROZEN_SIZE(Array, 12);
  QEL_DEV_FROZEN_OFFSET(Array, Rows, 4);
  QEL_DEV_FROZEN_OFFSET(Array, Size, 8);
};
QEL_DEV_LAYOUT_CHECKS_END
#define QEL_DEV_PIN_TARRAYARRAY(R, E, H) static_assert(sizeof(QelDevLayout<TArrayArray<R, E, H>>) != 0, "");
QEL_DEV_TARRAYARRAY_INSTANCES(QEL_DEV_PIN_TARRAYARRAY)
#undef QEL_DEV_PIN_TARRAYARRAY
#endif

// Clients import the instances from qel_dev instead of compiling their own.
#if !defined(QEL_DEV_INSTANTIATING_TARRAYARRAY)
#define QEL_DEV_DECLARE_TARRAYARRAY(R, E, H) extern template class TArrayArray<R, E, H>;
QEL_DEV_TARRAYARRAY_INSTANCES(QEL_DEV_DECLARE_TARRAYARRAY)
#undef QEL_DEV_DECLARE_TARRAYARRAY
#endif
