// An owned array of TString objects, those made together sharing one block.
#include "TStringArray.h"

#include <cstdarg>

#include "ArrayRules.h"
#include "LVBlock.h"
#include "OwnedObjects.h"

namespace {

using ownedobjects::At;
using ownedobjects::Made;

}  // namespace

// One object for the whole class, handed out by the non-const operator[] for a bad index.
TString TStringArray::dummy;

// Does not check the index; callers keep it within 0 to Size - 1.
TString& TStringArray::Item(int index) const { return At(Items, index); }

TStringArray::TStringArray() : Items(nullptr), Size(0) {}

TStringArray::TStringArray(int count)
    : Items(Made<TString>(count, [](int) { return TString(); })), Size(count > 0 ? count : 0) {}

// count includes first, so count - 1 further strings must follow; a count below 1 is raised to 1,
// because first is always given.
TStringArray::TStringArray(int count, TString first, ...)
    : Items(nullptr), Size(count >= 1 ? count : 1) {
  va_list further;
  va_start(further, first);
  // The caller's compiler passes each TString through "..." by invisible reference.
  Items = Made<TString>(Size, first, further, [](const TString& value) -> const TString& {
    return value;
  });
  va_end(further);
}

// Follows the same counting rule as the TString form. Each text is measured with strlen when its
// TString is built, so none may be null.
TStringArray::TStringArray(int count, const char* first, ...)
    : Items(nullptr), Size(count >= 1 ? count : 1) {
  va_list further;
  va_start(further, first);
  Items = Made<TString>(Size, first, further, [](const char* text) { return text; });
  va_end(further);
}

TStringArray::TStringArray(const TString* values, int count) : Items(nullptr), Size(0) {
  if (count < 1 || values == nullptr) return;
  Items = Made<TString>(count, [&](int i) -> const TString& { return values[i]; });
  Size = count;
}

TStringArray::TStringArray(TString** values, int count) : Items(nullptr), Size(0) {
  if (count < 1 || values == nullptr) return;
  Items = Made<TString>(count,
                        [&](int i) -> const TString& { return At(values, i); });
  Size = count;
}

// Copies the texts, so the caller's may go afterwards. The array itself may be null, but its
// entries may not, since the TString constructor calls strlen on them.
TStringArray::TStringArray(const char** values, int count) : Items(nullptr), Size(0) {
  if (count < 1 || values == nullptr) return;
  Items = Made<TString>(count, [&](int i) { return values[i]; });
  Size = count;
}

// The TString constructor copies the bytes out of each element, so the strings keep no pointer
// into LabVIEW's memory.
TStringArray::TStringArray(LV_stringArray** handle) : Items(nullptr), Size(0) {
  int32_t count = lvblock::Count(handle);
  if (count <= 0) return;
  // The string constructor takes a null element handle as an empty string.
  Items = Made<TString>(count, [&](int i) { return lvblock::ReadSlot<LStr**>(handle, i); });
  Size = count;
}

// The pointer-array constructor does the copying; an empty other arrives there with count 0 and
// gives an empty array.
TStringArray::TStringArray(const TStringArray& other) : TStringArray(other.Items, other.Size) {}

TStringArray::~TStringArray() { Empty(); }

TStringArray& TStringArray::operator=(const TStringArray& other) {
  if (&other == this) return *this;
  ownedobjects::Replace(Items, Size, other.Size,
                        [&](int i) -> const TString& { return other.Item(i); });
  return *this;
}

int TStringArray::GetSize() const { return Size; }

int TStringArray::GetUpperBound() const { return Size - 1; }

// Points at the array's own first string, or is null when there is none, and must not be used
// after the strings are replaced or destroyed. After an Insert the strings need not lie side by
// side, so reach the others through operator[].
TStringArray::operator const TString*() const {
  return Size > 0 ? &Item(0) : nullptr;
}

// Returns a copy, and for a bad index a new empty string, without touching dummy.
TString TStringArray::operator[](int index) const {
  return index >= 0 && index < Size ? Item(index) : TString();
}

TString& TStringArray::operator[](int index) {
  if (index >= 0 && index < Size) return Item(index);
  // Clears what was written through an earlier bad index, so the caller sees an empty string. A
  // reference still held from that earlier access names the same object and is emptied too.
  dummy = TString();
  return dummy;
}

TStringArray TStringArray::SubArray(int start, int count) const {
  int length;
  if (!arrayrules::Slice(Size, start, count, &length)) return TStringArray();
  return TStringArray(Items + start, length);
}

// Each string is written by SetLV_String, which leaves its slot alone once the cluster holds a
// fatal error. The first callback has nothing to do here.
void TStringArray::SetLV_Array(ErrorCluster* error, LV_stringArray*** handle) const {
  lvblock::WriteHandleArray<LStr**>(
      error, handle, Size, [](LStr***) {},
      [&](int i, LStr*** slot) { Item(i).SetLV_String(error, slot); });
}

TStringArray& TStringArray::Insert(const TStringArray& values, int index) {
  // Read before the insertion, because values may be this array, whose Size then grows.
  const int inserted = values.Size;
  if (inserted == 0) return *this;
  // values may be this array: its strings are copied before the old pointer array goes.
  ownedobjects::Insert(Items, Size, arrayrules::InsertionPoint(Size, index),
                       [&](int i) -> const TString& { return values.Item(i); },
                       inserted);
  return *this;
}

// value is passed by value, so inserting one of this array's own strings works from a separate
// copy.
TStringArray& TStringArray::Insert(TString value, int index) {
  ownedobjects::Insert(Items, Size, arrayrules::InsertionPoint(Size, index),
                       [&](int) -> const TString& { return value; }, 1);
  return *this;
}

TStringArray& TStringArray::Initialize(TString value, int count) {
  // A negative count refills the array at its present size; 0 leaves it without strings.
  if (count < 0) count = Size;
  ownedobjects::Replace(Items, Size, count, [&](int) -> const TString& { return value; });
  return *this;
}

void TStringArray::Empty() {
  ownedobjects::Destroy(Items, Size);
}

// Strings are compared as TString does it, up to the first NUL, so two arrays whose strings differ
// only behind a NUL are equal.
bool TStringArray::operator==(const TStringArray& other) const {
  if (Size != other.Size) return false;
  for (int i = 0; i < Size; ++i) {
    if (Item(i) != other.Item(i)) return false;
  }
  return true;
}

bool TStringArray::operator!=(const TStringArray& other) const { return !(*this == other); }

bool TStringArray::operator<(const TStringArray& other) const { return CompareTest(other) < 0; }

bool TStringArray::operator<=(const TStringArray& other) const { return CompareTest(other) <= 0; }

bool TStringArray::operator>(const TStringArray& other) const { return CompareTest(other) > 0; }

bool TStringArray::operator>=(const TStringArray& other) const { return CompareTest(other) >= 0; }

// The four ordering operators rely on the sign: negative puts this array before other, positive
// after it, and 0 satisfies both <= and >=. The callbacks return references, so they copy no
// strings.
int TStringArray::CompareTest(const TStringArray& other) const {
  return arrayrules::LexicographicOrder(Size, other.Size, [&](int i) -> const TString& { return Item(i); },
                                        [&](int i) -> const TString& { return other.Item(i); });
}
