// TStringArray.h - an owned one-dimensional array of TString that mirrors LV_stringArray.
#pragma once

#include <cstddef>

#include "ErrorCluster.h"
#include "LVTypes.h"
#include "QelDevApi.h"
#include "TString.h"

// Each element is a TString object this array owns, which stays where it is while the
// array grows (the objects one operation makes share one block); the pointer array has
// no spare room. Out-of-range indexes are never errors.
class QEL_DEV_API TStringArray {
 public:
  typedef TString ElementType;
  typedef LV_stringArray** HandleType;

  TStringArray();
  TStringArray(int count);                            // count empty strings
  TStringArray(int count, TString first, ...);        // max(count, 1) TString arguments
  TStringArray(int count, const char* first, ...);    // max(count, 1) text arguments
  TStringArray(const TString* values, int count);
  TStringArray(const char** values, int count);
  TStringArray(LV_stringArray** handle);
  TStringArray(const TStringArray& other);
  virtual ~TStringArray();

  TStringArray& operator=(const TStringArray& other);

  int GetSize() const;
  int GetUpperBound() const;
  operator const TString*() const;  // element 0's object (null when empty)
  TString operator[](int index) const;  // a copy, or an empty string
  TString& operator[](int index);       // the element, or the shared out-of-range string
  TStringArray SubArray(int start, int count) const;

  // Writes into *handle, reusing, creating and disposing of element handles. After a
  // failure (the fatal code of error) dimSize still covers every slot that holds a
  // handle, so disposing of the block by its count releases them all.
  void SetLV_Array(ErrorCluster* error, LV_stringArray*** handle) const;

  TStringArray& Insert(const TStringArray& values, int index);  // out of range: append
  TStringArray& Insert(TString value, int index);
  TStringArray& Initialize(TString value, int count);  // count < 0: keep the size

  bool operator==(const TStringArray& other) const;
  bool operator!=(const TStringArray& other) const;
  bool operator<(const TStringArray& other) const;  // lexicographic, prefix first
  bool operator<=(const TStringArray& other) const;
  bool operator>(const TStringArray& other) const;
  bool operator>=(const TStringArray& other) const;

  // Target of out-of-range non-const indexing, emptied at each such access.
  static TString dummy;

 protected:
  TStringArray(TString** values, int count);
  void Empty();
  int CompareTest(const TStringArray& other) const;

 private:
  // Every read of an entry of Items: the object, its block mark dropped.
  TString& Item(int index) const;

  // Size entries; the first entry of each block of objects made together carries a mark
  // in bit 0 and is no address to follow (OwnedObjects.h): read entries through Item.
  TString** Items;
  int Size;

  template <typename>
  friend struct QelDevLayout;
};

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <>
struct QelDevLayout<TStringArray> {
  QEL_DEV_FROZEN_SIZE(TStringArray, 12);
  QEL_DEV_FROZEN_OFFSET(TStringArray, Items, 4);
  QEL_DEV_FROZEN_OFFSET(TStringArray, Size, 8);
};
QEL_DEV_LAYOUT_CHECKS_END
#endif
