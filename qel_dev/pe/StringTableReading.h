// StringTableReading.h - the strings of a string-table module (such as qel_dev.rsc) read
// as plain data with every offset and length checked, each string whole, absent or
// damaged with what is damaged, and what of a damaged one could still be read.
//
// The platform's string reader cuts a string where its block is cut and can crash on a
// damaged block; a value cut off must never be taken, or written back, as if whole.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pe {

struct TableString {
  enum class State { kAbsent, kWhole, kDamaged };
  State state = State::kAbsent;
  std::u16string text;  // whole: the string; damaged: the part that could be read
  std::string damage;   // damaged: what is, in words ("cut off after 4 of 20 characters")
};

struct StringTableReading {
  // What is wrong with the file as a whole, "" when nothing: "empty", "cut short ...".
  // With a fault a string may still have been read whole.
  std::string fault;
  // False when the file is no 32-bit Windows module at all (nothing could be read).
  bool module = false;
  std::map<unsigned, TableString> strings;  // by string ID, for every ID asked for
  bool Damaged() const;
};

StringTableReading ReadStringTable(const std::vector<unsigned char>& bytes, const std::vector<unsigned>& ids);

}  // namespace pe
