// ArrayRules.h - the index rules that every owned array (strings, numbers, rows) shares.
#pragma once

namespace arrayrules {

// The slice of an array of `size` elements that SubArray(start, count) takes: a negative
// count means "up to the end", a range past the end is cut there. A negative start is
// not clamped: it gives nothing. True, with *length set, when the slice is not empty.
// Widened arithmetic keeps extreme arguments from overflowing.
inline bool Slice(int size, int start, int count, int* length) {
  long long n = count;
  if (n < 0 || start + n > size) n = static_cast<long long>(size) - start;
  if (start < 0 || n <= 0) return false;
  *length = static_cast<int>(n);
  return true;
}

// Where Insert puts new elements: at index when it lies in [0, size], else at the end.
inline int InsertionPoint(int size, int index) {
  return index >= 0 && index <= size ? index : size;
}

// The order behind <, <=, > and >=, as -1, 0 or 1: mine(i) against theirs(i) at the first
// common position whose elements are not equal, then the shorter array first. An element
// that is neither greater nor less there (a NaN) leaves it to the sizes.
template <typename Mine, typename Theirs>
int LexicographicOrder(int size, int otherSize, Mine mine, Theirs theirs) {
  const int common = size < otherSize ? size : otherSize;
  if (common >= 1) {
    int i = 0;
    while (i < common - 1 && mine(i) == theirs(i)) ++i;
    if (mine(i) > theirs(i)) return 1;
    if (mine(i) < theirs(i)) return -1;
  }
  if (size > otherSize) return 1;
  if (size < otherSize) return -1;
  return 0;
}

}  // namespace arrayrules
