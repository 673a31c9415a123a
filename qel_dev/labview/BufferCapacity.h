// BufferCapacity.h - the room the value classes keep behind a buffer's exact length, so
// that appending one element at a time does not resize the block at every element.
#pragma once

#include <cstdint>

namespace buffercapacity {

// The elements a buffer for `count` elements holds: count itself up to 8, else count
// rounded up to the next of 2^k, 1.25 * 2^k, 1.5 * 2^k and 1.75 * 2^k. The room behind
// the length is therefore less than a quarter of it (none for a power of two), and a
// buffer filled one element at a time grows geometrically, by 14-25 % at each step.
//
// A pure function of the length: an append knows whether the block has room from the
// length alone, with no heap query (the heap's _msize costs about ten appends), so every
// block of an array or string holds exactly Capacity(length) elements.
inline uint64_t Capacity(uint64_t count) {
  if (count <= 8) return count;
  const int octave = 63 - __builtin_clzll(count - 1);  // 2^octave < count <= 2^(octave+1)
  const uint64_t step = uint64_t(1) << (octave - 2);   // a quarter of 2^octave
  return (count + step - 1) & ~(step - 1);
}

}  // namespace buffercapacity
