// An owned array of separately allocated TString objects.
#include "TStringArray.h"

#include <cstdarg>

#include "ArrayRules.h"
#include "LVBlock.h"

namespace {

// A pointer array of exactly count entries, or null for none.
TString** AllocateItems(int count) { return count > 0 ? new TString*[count] : nullptr; }

// count new strings, the i-th made from value(i); null for none.
template <typename Value>
TString** MadeItems(int count, Value value) {
  TString** items = AllocateItems(count);
  for (int i = 0; i < count; ++i) items[i] = new TString(value(i));
  return items;
}

// A new pointer array: items with `inserted` new strings made from value(i) placed
// before entry `at`. The kept entries move; their objects are not copied.
template <typename Value>
TString** Spliced(TString** items, int size, int at, Value value, int inserted) {
  TString** result = AllocateItems(size + inserted);
  for (int i = 0; i < at; ++i) result[i] = items[i];
  for (int i = 0; i < inserted; ++i) result[at + i] = new TString(value(i));
  for (int i = at; i < size; ++i) result[inserted + i] = items[i];
  return result;
}

}  // namespace

TString TStringArray::dummy;

TStringArray::TStringArray() : Items(nullptr), Size(0) {}

TStringArray::TStringArray(int count)
    : Items(MadeItems(count, [](int) { return TString(); })), Size(count > 0 ? count : 0) {}

TStringArray::TStringArray(int count, TString first, ...)
    : Items(nullptr), Size(count >= 1 ? count : 1) {
  Items = AllocateItems(Size);
  Items[0] = new TString(first);
  va_list arguments;
  va_start(arguments, first);
  // The caller's compiler passes each TString through "..." by invisible reference.
  for (int i = 1; i < Size; ++i) Items[i] = new TString(va_arg(arguments, TString));
  va_end(arguments);
}

TStringArray::TStringArray(int count, const char* first, ...)
    : Items(nullptr), Size(count >= 1 ? count : 1) {
  Items = AllocateItems(Size);
  Items[0] = new TString(first);
  va_list arguments;
  va_start(arguments, first);
  for (int i = 1; i < Size; ++i) Items[i] = new TString(va_arg(arguments, const char*));
  va_end(arguments);
}

TStringArray::TStringArray(const TString* values, int count) : Items(nullptr), Size(0) {
  if (count < 1 || values == nullptr) return;
  Items = MadeItems(count, [&](int i) -> const TString& { return values[i]; });
  Size = count;
}

TStringArray::TStringArray(TString** values, int count) : Items(nullptr), Size(0) {
  if (count < 1 || values == nullptr) return;
  Items = MadeItems(count, [&](int i) -> const TString& { return *values[i]; });
  Size = count;
}

TStringArray::TStringArray(const char** values, int count) : Items(nullptr), Size(0) {
  if (count < 1 || values == nullptr) return;
  Items = MadeItems(count, [&](int i) { return values[i]; });
  Size = count;
}

TStringArray::TStringArray(LV_stringArray** handle) : Items(nullptr), Size(0) {
  int32_t count = lvblock::Count(handle);
  if (count <= 0) return;
  // The string constructor takes a null element handle as an empty string.
  Items = MadeItems(count, [&](int i) { return lvblock::ReadSlot<LStr**>(handle, i); });
  Size = count;
}

TStringArray::TStringArray(const TStringArray& other) : TStringArray(other.Items, other.Size) {}

TStringArray::~TStringArray() { Empty(); }

TStringArray& TStringArray::operator=(const TStringArray& other) {
  if (&other == this) return *this;
  Empty();
  Items = MadeItems(other.Size, [&](int i) -> const TString& { return *other.Items[i]; });
  Size = other.Size;
  return *this;
}

int TStringArray::GetSize() const { return Size; }

int TStringArray::GetUpperBound() const { return Size - 1; }

TStringArray::operator const TString*() const { return Size > 0 ? Items[0] : nullptr; }

TString TStringArray::operator[](int index) const {
  return index >= 0 && index < Size ? *Items[index] : TString();
}

TString& TStringArray::operator[](int index) {
  if (index >= 0 && index < Size) return *Items[index];
  dummy = TString();
  return dummy;
}

TStringArray TStringArray::SubArray(int start, int count) const {
  int length;
  if (!arrayrules::Slice(Size, start, count, &length)) return TStringArray();
  return TStringArray(Items + start, length);
}

void TStringArray::SetLV_Array(ErrorCluster* error, LV_stringArray*** handle) const {
  lvblock::WriteHandleArray<LStr**>(
      error, handle, Size, [](LStr***) {},
      [&](int i, LStr*** slot) { Items[i]->SetLV_String(error, slot); });
}

TStringArray& TStringArray::Insert(const TStringArray& values, int index) {
  const int inserted = values.Size;
  if (inserted == 0) return *this;
  // values may be this array: its strings are copied before the old pointer array goes.
  TString** items = Spliced(Items, Size, arrayrules::InsertionPoint(Size, index),
                            [&](int i) -> const TString& { return *values.Items[i]; }, inserted);
  delete[] Items;
  Items = items;
  Size += inserted;
  return *this;
}

TStringArray& TStringArray::Insert(TString value, int index) {
  TString** items = Spliced(Items, Size, arrayrules::InsertionPoint(Size, index),
                            [&](int) -> const TString& { return value; }, 1);
  delete[] Items;
  Items = items;
  Size += 1;
  return *this;
}

TStringArray& TStringArray::Initialize(TString value, int count) {
  if (count < 0) count = Size;
  Empty();
  if (count > 0) {
    Items = MadeItems(count, [&](int) -> const TString& { return value; });
    Size = count;
  }
  return *this;
}

void TStringArray::Empty() {
  for (int i = 0; i < Size; ++i) delete Items[i];
  delete[] Items;
  Items = nullptr;
  Size = 0;
}

bool TStringArray::operator==(const TStringArray& other) const {
  if (Size != other.Size) return false;
  for (int i = 0; i < Size; ++i) {
    if (*Items[i] != *other.Items[i]) return false;
  }
  return true;
}

bool TStringArray::operator!=(const TStringArray& other) const { return !(*this == other); }

bool TStringArray::operator<(const TStringArray& other) const { return CompareTest(other) < 0; }

bool TStringArray::operator<=(const TStringArray& other) const { return CompareTest(other) <= 0; }

bool TStringArray::operator>(const TStringArray& other) const { return CompareTest(other) > 0; }

bool TStringArray::operator>=(const TStringArray& other) const { return CompareTest(other) >= 0; }

int TStringArray::CompareTest(const TStringArray& other) const {
  const int common = Size < other.Size ? Size : other.Size;
  if (common >= 1) {
    int i = 0;
    while (i < common - 1 && *Items[i] == *other.Items[i]) ++i;
    if (*Items[i] > *other.Items[i]) return 1;
    if (*Items[i] < *other.Items[i]) return -1;
  }
  if (Size > other.Size) return 1;
  if (Size < other.Size) return -1;
  return 0;
}
