// One body for every array of rows; qel_dev compiles and exports the instances listed in
// TArrayArray.h.
#define QEL_DEV_INSTANTIATING_TARRAYARRAY
#include "TArrayArray.h"

#include <cstdarg>

#include "ArrayRules.h"
#include "LVBlock.h"

namespace {

// A pointer array of exactly count entries, or null for none.
template <typename R>
R** AllocateRows(int count) {
  return count > 0 ? new R*[count] : nullptr;
}

// count new rows, the i-th made from row(i); null for none.
template <typename R, typename Row>
R** MadeRows(int count, Row row) {
  R** rows = AllocateRows<R>(count);
  for (int i = 0; i < count; ++i) rows[i] = new R(row(i));
  return rows;
}

// The same from the variadic arguments behind `first`, each read as type A.
template <typename R, typename A, typename Row>
R** MadeRows(int count, A first, va_list further, Row row) {
  R** rows = AllocateRows<R>(count);
  rows[0] = new R(row(first));
  for (int i = 1; i < count; ++i) rows[i] = new R(row(va_arg(further, A)));
  return rows;
}

// A new pointer array: rows with `inserted` new rows made from row(i) placed before
// entry `at`. The kept rows move; they are not copied.
template <typename R, typename Row>
R** Spliced(R** rows, int size, int at, Row row, int inserted) {
  R** result = AllocateRows<R>(size + inserted);
  for (int i = 0; i < at; ++i) result[i] = rows[i];
  for (int i = 0; i < inserted; ++i) result[at + i] = new R(row(i));
  for (int i = at; i < size; ++i) result[inserted + i] = rows[i];
  return result;
}

}  // namespace

// Shared by every out-of-range non-const access of an instance, and never cleared.
template <typename R, typename E, typename H>
R TArrayArray<R, E, H>::dummy;

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray() : Rows(nullptr), Size(0) {}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(R** rows, int count) : Rows(nullptr), Size(0) {
  if (count < 1 || rows == nullptr) return;
  Rows = MadeRows<R>(count, [&](int i) -> const R& { return *rows[i]; });
  Size = count;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(H handle) : Rows(nullptr), Size(0) {
  int32_t count = lvblock::Count(handle);
  if (count <= 0) return;
  // The row constructors take a null row handle as an empty row.
  typedef typename R::HandleType RowHandle;
  Rows = MadeRows<R>(count, [&](int i) { return lvblock::ReadSlot<RowHandle>(handle, i); });
  Size = count;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(const R* rows, int count) : Rows(nullptr), Size(0) {
  if (count < 1 || rows == nullptr) return;
  Rows = MadeRows<R>(count, [&](int i) -> const R& { return rows[i]; });
  Size = count;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(const TArrayArray& other)
    : Rows(MadeRows<R>(other.Size, [&](int i) { return other[i]; })), Size(other.Size) {}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(int count, int firstRowLength, ...)
    : Rows(nullptr), Size(count >= 1 ? count : 1) {
  va_list further;
  va_start(further, firstRowLength);
  Rows = MadeRows<R>(Size, firstRowLength, further, [](int length) { return R(length); });
  va_end(further);
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(int count, const R* firstRow, ...)
    : Rows(nullptr), Size(count >= 1 ? count : 1) {
  va_list further;
  va_start(further, firstRow);
  Rows = MadeRows<R>(Size, firstRow, further, [](const R* row) -> const R& { return *row; });
  va_end(further);
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::TArrayArray(int count)
    : Rows(MadeRows<R>(count, [](int) { return R(); })), Size(count > 0 ? count : 0) {}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>::~TArrayArray() {
  Empty();
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::operator=(const TArrayArray& other) {
  if (&other == this) return *this;
  Empty();
  Rows = MadeRows<R>(other.Size, [&](int i) -> const R& { return *other.Rows[i]; });
  Size = other.Size;
  return *this;
}

template <typename R, typename E, typename H>
int TArrayArray<R, E, H>::GetSize() const {
  return Size;
}

template <typename R, typename E, typename H>
int TArrayArray<R, E, H>::GetUpperBound() const {
  return Size - 1;
}

template <typename R, typename E, typename H>
R& TArrayArray<R, E, H>::operator[](int index) {
  return index >= 0 && index < Size ? *Rows[index] : dummy;
}

template <typename R, typename E, typename H>
R TArrayArray<R, E, H>::operator[](int index) const {
  return index >= 0 && index < Size ? *Rows[index] : R();
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H> TArrayArray<R, E, H>::SubArray(int start, int count) const {
  int length;
  if (!arrayrules::Slice(Size, start, count, &length)) return TArrayArray();
  return TArrayArray(Rows + start, length);
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::Insert(const R& row, int index) {
  // row may be one of this array's rows: it is copied before the pointer array changes.
  R** rows = Spliced(Rows, Size, arrayrules::InsertionPoint(Size, index),
                     [&](int) -> const R& { return row; }, 1);
  delete[] Rows;
  Rows = rows;
  Size += 1;
  return *this;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::Insert(const TArrayArray& rows, int index) {
  const int inserted = rows.Size;
  if (inserted == 0) return *this;
  // rows may be this array: its rows are copied before the old pointer array goes.
  R** spliced = Spliced(Rows, Size, arrayrules::InsertionPoint(Size, index),
                        [&](int i) -> const R& { return *rows.Rows[i]; }, inserted);
  delete[] Rows;
  Rows = spliced;
  Size += inserted;
  return *this;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::Initialize(const E& value) {
  for (int i = 0; i < Size; ++i) Rows[i]->Initialize(value, -1);
  return *this;
}

template <typename R, typename E, typename H>
TArrayArray<R, E, H>& TArrayArray<R, E, H>::Initialize(const R& row, int count) {
  if (count < 0) count = Size;
  // row may be one of this array's rows, which Empty() destroys.
  const R copy(row);
  Empty();
  if (count > 0) {
    Rows = MadeRows<R>(count, [&](int) -> const R& { return copy; });
    Size = count;
  }
  return *this;
}

template <typename R, typename E, typename H>
TArray<long, 3, LV_int32Array**> TArrayArray<R, E, H>::GetSizes() const {
  TArray<long, 3, LV_int32Array**> sizes(Size);
  for (int i = 0; i < Size; ++i) sizes[i] = Rows[i]->GetSize();
  return sizes;
}

template <typename R, typename E, typename H>
long TArrayArray<R, E, H>::GetTotalElements() const {
  long total = 0;
  for (int i = 0; i < Size; ++i) total += Rows[i]->GetSize();
  return total;
}

template <typename R, typename E, typename H>
R TArrayArray<R, E, H>::CreateFlattenedArray() const {
  R flattened;
  for (int i = 0; i < Size; ++i) flattened.Insert(*Rows[i], -1);
  return flattened;
}

template <typename R, typename E, typename H>
void TArrayArray<R, E, H>::SetLV_Array(ErrorCluster* error, H* handle) const {
  typedef typename R::HandleType RowHandle;
  lvblock::WriteHandleArray<RowHandle>(
      error, handle, Size, [&](RowHandle* slot) { R().SetLV_Array(error, slot); },
      [&](int i, RowHandle* slot) { Rows[i]->SetLV_Array(error, slot); });
}

template <typename R, typename E, typename H>
void TArrayArray<R, E, H>::Empty() {
  for (int i = 0; i < Size; ++i) delete Rows[i];
  delete[] Rows;
  Rows = nullptr;
  Size = 0;
}

#define QEL_DEV_DEFINE_TARRAYARRAY(R, E, H) template class TArrayArray<R, E, H>;
QEL_DEV_TARRAYARRAY_INSTANCES(QEL_DEV_DEFINE_TARRAYARRAY)
#undef QEL_DEV_DEFINE_TARRAYARRAY
