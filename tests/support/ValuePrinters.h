// ValuePrinters.h - qel_dev's values as GoogleTest shows them in a failed check, and a
// string's text as std::string for comparisons. One printer for every suite.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ErrorCluster.h"
#include "TArray.h"
#include "TString.h"
#include "TStringArray.h"

namespace testing_support {

// Every byte of the text, NUL bytes included.
inline std::string TextOf(const TString& text) { return std::string(text.CStr(), text.Length()); }

}  // namespace testing_support

// In the classes' own (global) namespace, where GoogleTest looks for them.
inline void PrintTo(const TString& text, std::ostream* out) {
  *out << ::testing::PrintToString(testing_support::TextOf(text));
}

inline void PrintTo(const TStringArray& array, std::ostream* out) {
  std::vector<std::string> texts;
  for (int i = 0; i < array.GetSize(); ++i) texts.push_back(testing_support::TextOf(array[i]));
  *out << ::testing::PrintToString(texts);
}

template <typename T, int TypeCode, typename H>
void PrintTo(const TArray<T, TypeCode, H>& array, std::ostream* out) {
  std::vector<T> values;
  for (int i = 0; i < array.GetSize(); ++i) values.push_back(array[i]);
  *out << ::testing::PrintToString(values);
}

inline void PrintTo(const ErrorCluster& error, std::ostream* out) {
  *out << "{status " << error.Status() << ", code " << error.Code() << ", "
       << ::testing::PrintToString(testing_support::TextOf(error.Source())) << "}";
}
