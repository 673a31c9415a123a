// BufferCapacity.h - the room the value classes keep behind a buffer's exact length, so
// that appending one element at a time does not resize the block at every element.
//
// Frozen for major version 1, as the layouts the headers pin: the appends that TString.h
// and TArray.h inline into every plug-in already built store into that room, so every
// qel_dev.dll of this major version allocates exactly Capacity(length) elements, and
// Capacity and IsFull stay as they are. Another rule means a new major version.
#pragma once

#include <cstdint>

namespace buffercapacity {

// The elements a buffer for `count` elements holds: count rounded up to the next 2^k or
// 1.5 * 2^k (1, 2, 3, 4, 6, 8, 12, 16, 24, ...). The room behind the length is therefore
// less than half of it (none for a power of two), and a buffer filled one element at a
// time grows geometrically, by a third or a half at each step.
//
// A pure function of the length: an append knows whether the block has room from the
// length alone, with no heap query (the heap's _msize costs more than ten appends), so
// every block of an array or string holds exactly Capacity(length) elements.
inline uint64_t Capacity(uint64_t count) {
  if (count <= 2) return count;
  // In 32 bits up to 2^31, which every buffer of a 32-bit process is: every allocation and
  // release computes it, and 64-bit shifts cost several instructions each there.
  if (count <= 0x80000000u) {
    const uint32_t small = uint32_t(count);
    const int octave = 31 - __builtin_clz(small - 1);  // 2^octave < count <= 2^(octave+1)
    const uint32_t power = 1u << octave;
    const uint32_t between = power + power / 2;
    return small <= between ? between : 2 * power;
  }
  const int octave = 63 - __builtin_clzll(count - 1);
  const uint64_t power = uint64_t(1) << octave;
  const uint64_t between = power + power / 2;
  return count <= between ? between : 2 * power;
}

// Whether a buffer of `count` elements has no room left, that is whether count is itself
// one of the capacities (2^k or 3 * 2^k), that is whether its odd part is 1 or 3: the test
// of an append of one element, in four 32-bit operations and one branch. 0 is full.
// (3 * lowest wraps only for 2^31, whose test still holds.)
inline bool IsFull(uint32_t count) {
  const uint32_t lowest = count & (0u - count);
  return count <= 3 * lowest;
}

}  // namespace buffercapacity
