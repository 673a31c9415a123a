// One body for every array of rows; qel_dev compiles and exports the instances listed in
// TArrayArray.h.
#define QEL_DEV_INSTANTIATING_TARRAYARRAY
#include "TArrayArray.h"

#include <cstdarg>

#include "ArrayRules.h"
#include "LVBlock.h"
#include "OwnedObjects.h"

namespace {

using ownedobjects::At;
using ownedobjects::Made;

}  // namespace

// Shared by every out-of-range non-const access of an instance, and never cleared.
template <typename R, typename E, typename H>
R TArrayArray<R, E, H>::dummy;

// No range check happens here: callers pass an index from 0 to Size - 1, tested beforehand or
// taken from a loop bounded by Size. It is const yet returns a mutable reference, so the const
// methods and the writing operator[] can share it.
template <typename R, typename E, typename H>
R& TArrayArray<R, E, H>::Row(int index) const {
  return At(Rows, index);
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray() : Rows(nullptr), Size(0) {}

// Copies the rows behind the pointers, so the caller keeps its own. A null array or a count below
// 1 gives an empty array. SubArray passes a pointer into the middle of Rows here.
template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(R** rows, int count) : Rows(nullptr), Size(0) {
  if (count < 1 || rows == nullptr) return;
  // Without the explicit reference type the lambda would hand back a copy instead of the row
  // itself.
  Rows = Made<R>(count, [&](int i) -> const R& { return At(rows, i); });
  Size = count;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(H handle) : Rows(nullptr), Size(0) {
  int32_t count = lvblock::Count(handle);
  if (count <= 0) return;
  // The row constructors take a null row handle as an empty row.
  typedef typename R::HandleType RowHandle;
  Rows = Made<R>(count, [&](int i) { return lvblock::ReadSlot<RowHandle>(handle, i); });
  Size = count;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(const R* rows, int count) : Rows(nullptr), Size(0) {
  if (count < 1 || rows == nullptr) return;
  Rows = Made<R>(count, [&](int i) -> const R& { return rows[i]; });
  Size = count;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(const TArrayArray& other)
    : Rows(Made<R>(other.Size, [&](int i) { return other[i]; })), Size(other.Size) {}

// count includes firstRowLength, so count - 1 further lengths must follow: (3, 4, 0, 2) makes
// three rows of 4, 0 and 2 elements. A count below 1 is raised to 1, because the first length is
// there in any case.
template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(int count, int firstRowLength, ...)
    : Rows(nullptr), Size(count >= 1 ? count : 1) {
  va_list further;
  va_start(further, firstRowLength);
  Rows = Made<R>(Size, firstRowLength, further, [](int length) { return R(length); });
  va_end(further);
}

// count includes firstRow and is raised to at least 1, as for the lengths above. The pointers are
// dereferenced without a test, so none may be null; the rows they refer to are copied and stay the
// caller's.
template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(int count, const R* firstRow, ...)
    : Rows(nullptr), Size(count >= 1 ? count : 1) {
  va_list further;
  va_start(further, firstRow);
  Rows = Made<R>(Size, firstRow, further, [](const R* row) -> const R& { return *row; });
  va_end(further);
}

// Makes count default rows; a negative count, say -2, is stored as Size 0.
template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(int count)
    : Rows(Made<R>(count, [](int) { return R(); })), Size(count > 0 ? count : 0) {}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::~TArrayArray() {
  Empty();
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::operator=(const TArrayArray& other) {
  if (&other == this) return *this;
  ownedobjects::Replace(Rows, Size, other.Size,
                        [&](int i) -> const R& { return other.Row(i); });
  return *this;
}

template <typename R, typename E, typename H>
int TArrayArray<R, E, H>::GetSize() const {
  return Size;
}

// Gives -1 for an empty array, so a loop running up to and including this bound does nothing.
template <typename R, typename E, typename H>
int TArrayArray<R, E, H>::GetUpperBound() const {
  return Size - 1;
}

// A bad index yields dummy, so a write through it leaves the array unchanged but shows up at the
// next bad index of the same instance.
template <typename R, typename E, typename H>
R& TArrayArray<R, E, H>::operator[](int index) {
  return index >= 0 && index < Size ? Row(index) : dummy;
}

// Returns a copy, so changing the result does not change the array. A bad index gives a fresh
// default row here, not dummy with whatever was last written to it.
template <typename R, typename E, typename H>
R TArrayArray<R, E, H>::operator[](int index) const {
  return index >= 0 && index < Size ? Row(index) : R();
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H> TArrayArray<R, E, H>::SubArray(int start, int count) const {
  int length;
  // length is read only after Slice has accepted the range; otherwise the result is empty.
  if (!arrayrules::Slice(Size, start, count, &length)) return TArrayArray();
  return TArrayArray(Rows + start, length);
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::Insert(const R& row, int index) {
  // row may be one of this array's rows: it is copied before the pointer array changes.
  ownedobjects::Insert(Rows, Size, arrayrules::InsertionPoint(Size, index),
                       [&](int) -> const R& { return row; }, 1);
  return *this;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::Insert(const TArrayArray& rows, int index) {
  // Taken before the insertion, since rows may be this array and its Size then changes. Inserting
  // no rows leaves the array as it is, whatever the index.
  const int inserted = rows.Size;
  if (inserted == 0) return *this;
  // rows may be this array: its rows are copied before the old pointer array goes.
  ownedobjects::Insert(Rows, Size, arrayrules::InsertionPoint(Size, index),
                       [&](int i) -> const R& { return rows.Row(i); }, inserted);
  return *this;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::Initialize(const E& value) {
  // value may be an element of this array, which refilling its row destroys.
  const E copy(value);
  for (int i = 0; i < Size; ++i) Row(i).Initialize(copy, -1);
  return *this;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::Initialize(const R& row, int count) {
  // A negative count keeps the present number of rows: with Size 3, a count of -1 makes 3 copies
  // of row and a count of 5 makes 5.
  if (count < 0) count = Size;
  // row may be one of this array's rows: the copies are made before the old rows go.
  ownedobjects::Replace(Rows, Size, count, [&](int) -> const R& { return row; });
  return *this;
}

template <typename R, typename E, typename H>
TArray<long, LVTypeInt32, LV_int32Array**> TArrayArray<R, E, H>::GetSizes() const {
  TArray<long, LVTypeInt32, LV_int32Array**> sizes(Size);
  for (int i = 0; i < Size; ++i) sizes[i] = Row(i).GetSize();
  return sizes;
}

template <typename R, typename E, typename H>
long TArrayArray<R, E, H>::GetTotalElements() const {
  long total = 0;
  for (int i = 0; i < Size; ++i) total += Row(i).GetSize();
  return total;
}

// Joins the rows in order, and they may differ in length: {1, 2}, {} and {3} become {1, 2, 3}.
template <typename R, typename E, typename H>
R TArrayArray<R, E, H>::CreateFlattenedArray() const {
  // Sized once: inserting row by row would copy the growing result again for every row.
  R flattened(static_cast<int>(GetTotalElements()));
  // Runs on across the rows without a reset, so it ends at the total that flattened was sized for.
  int next = 0;
  for (int i = 0; i < Size; ++i) {
    const R& row = Row(i);
    for (int j = 0; j < row.GetSize(); ++j) flattened[next++] = row[j];
  }
  return flattened;
}

template <typename R, typename E, typename H>
void TArrayArray<R, E, H>::SetLV_Array(ErrorCluster* error, H* handle) const {
  typedef typename R::HandleType RowHandle;
  // The two callbacks fill a slot with an empty row or with row i; both go through the row's own
  // SetLV_Array and report into the same error cluster.
  lvblock::WriteHandleArray<RowHandle>(
      error, handle, Size, [&](RowHandle* slot) { R().SetLV_Array(error, slot); },
      [&](int i, RowHandle* slot) { Row(i).SetLV_Array(error, slot); });
}

template <typename R, typename E, typename H>
void TArrayArray<R, E, H>::Empty() {
  ownedobjects::Destroy(Rows, Size);
}

#define QEL_DEV_DEFINE_TARRAYARRAY(R, E, H) template class TArrayArray<R, E, H>;
// The member bodies are in this source file, so a combination of R, E and H that other sources use
// has to be in the list, or their calls do not link.
QEL_DEV_TARRAYARRAY_INSTANCES(QEL_DEV_DEFINE_TARRAYARRAY)
#undef QEL_DEV_DEFINE_TARRAYARRAY
