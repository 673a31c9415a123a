// ArrayTestSupport.h - sample elements, readable views and host helpers shared by the
// tests of the owned arrays.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "ErrorCluster.h"
#include "HostFixture.h"
#include "LVHost.h"
#include "TArray.h"
#include "TArrayArray.h"
#include "TStringArray.h"
#include "ValuePrinters.h"

namespace arraytest {

// --- sample elements -----------------------------------------------------------------
// At(i): distinct values for i in [0, 8) (booleans repeat, in an irregular pattern);
// Low() < High() in the element order the arrays compare by.

template <typename A>
struct Sample;

template <>
struct Sample<TInt8Array> {
  static char At(int i) { return static_cast<char>(-100 + 29 * i); }
  static char Low() { return -1; }  // signed: -1 sorts before 0
  static char High() { return 0; }
};

template <>
struct Sample<TUInt8Array> {
  static unsigned char At(int i) { return static_cast<unsigned char>(130 + 15 * i); }
  static unsigned char Low() { return 0; }  // unsigned: 255 sorts after 0
  static unsigned char High() { return 255; }
};

template <>
struct Sample<TInt32Array> {
  static long At(int i) { return -2000000000L + 500000000L * i; }
  static long Low() { return -1; }
  static long High() { return 0; }
};

template <>
struct Sample<TFloat64Array> {
  static double At(int i) { return -1.5 + 0.75 * i; }
  static double Low() { return -0.5; }
  static double High() { return 0.25; }
};

template <>
struct Sample<TBoolArray> {
  static bool At(int i) { return ((0x96 >> i) & 1) != 0; }  // 0 1 1 0 1 0 0 1
  static bool Low() { return false; }
  static bool High() { return true; }
};

template <>
struct Sample<TStringArray> {
  static const char* At(int i) {
    static const char* const words[] = {"alpha", "", "gamma", "de\xC3\x9Fta", "eps", "zeta", "eta", "theta"};
    return words[i];
  }
  static const char* Low() { return "B"; }  // byte order: upper case first
  static const char* High() { return "a"; }
};

// --- readable views --------------------------------------------------------------------
// Arrays are compared through std::vector so that failures print their elements.

template <typename A>
using Plain = typename std::conditional<std::is_base_of<TStringArray, A>::value, std::string,
                                        typename A::ElementType>::type;

inline std::string ToPlain(const TString& s) { return testing_support::TextOf(s); }
template <typename T>
T ToPlain(T value) {
  return value;
}

template <typename A>
std::vector<Plain<A>> Values(const A& array) {
  std::vector<Plain<A>> values;
  for (int i = 0; i < array.GetSize(); ++i) values.push_back(ToPlain(array[i]));
  return values;
}

// The samples at the given indexes, as an array and as the values it should hold.
template <typename A>
A Make(const std::vector<int>& indexes) {
  A array(static_cast<int>(indexes.size()));
  int i = 0;
  for (int index : indexes) array[i++] = Sample<A>::At(index);
  return array;
}

template <typename A>
std::vector<Plain<A>> Expected(const std::vector<int>& indexes) {
  std::vector<Plain<A>> values;
  for (int index : indexes) values.push_back(Plain<A>(Sample<A>::At(index)));
  return values;
}

// An array of Low and High elements written as a pattern such as "LHL".
template <typename A>
A Pattern(const std::string& pattern) {
  A array(static_cast<int>(pattern.size()));
  for (size_t i = 0; i < pattern.size(); ++i)
    array[int(i)] = pattern[i] == 'L' ? Sample<A>::Low() : Sample<A>::High();
  return array;
}

template <typename AA>
std::vector<std::vector<Plain<typename AA::RowType>>> Rows(const AA& array) {
  std::vector<std::vector<Plain<typename AA::RowType>>> rows;
  for (int i = 0; i < array.GetSize(); ++i) rows.push_back(Values(array[i]));
  return rows;
}

// --- the substitute host -----------------------------------------------------------------

using HostTest = testing_support::HostFixture;

// The host's calls since the last ClearCalls, one line each ("resize r0 10 2",
// "dispose s3"), handles shown by the names given; a handle the host allocated shows
// as "new".
inline std::vector<std::string> CallLog(const std::map<const void*, std::string>& names) {
  std::vector<std::string> lines;
  for (const lvhost::Call& call : lvhost::Calls()) {
    auto name = names.find(call.handle);
    std::string who = call.handle == nullptr ? "new" : name != names.end() ? name->second : "?";
    if (call.kind == lvhost::CallKind::Resize) {
      lines.push_back("resize " + who + " " + std::to_string(call.typeCode) + " " +
                      std::to_string(call.count));
    } else {
      lines.push_back("dispose " + who);
    }
  }
  return lines;
}

// Names the block and its element handles: "<prefix>" and "<prefix><i>"; levels as in
// lvhost::Free (2 also names the strings of a table, "<prefix><i>s<j>").
inline void NameHandles(std::map<const void*, std::string>& names, const void* handle,
                        const std::string& prefix, int levels) {
  names[handle] = prefix;
  if (levels == 0) return;
  const std::string elementPrefix = prefix == "outer" ? "r" : prefix + "s";
  for (int32_t i = 0; i < lvhost::DimSize(handle); ++i) {
    NameHandles(names, lvhost::ElementHandle(handle, i), elementPrefix + std::to_string(i),
                levels - 1);
  }
}

}  // namespace arraytest
