// Plug-ins built when the one-element appends were calls import them by name: qel_dev.dll
// still exports those members, and through them an append does what the inline one does,
// into the room and across the growth of the block.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "HostFixture.h"
#include "TArray.h"
#include "TString.h"

namespace {

class EarlierClients : public testing_support::HostFixture {};

// The members as such a client calls them: this in ECX.
using AppendText = TString&(__attribute__((thiscall)) *)(TString*, const char*);
using AppendString = TString&(__attribute__((thiscall)) *)(TString*, const TString&);
using InsertDouble = TFloat64Array&(__attribute__((thiscall)) *)(TFloat64Array*, double, int);

template <typename Function>
Function Exported(const char* name) {
  const FARPROC address = GetProcAddress(GetModuleHandleA("qel_dev.dll"), name);
  EXPECT_NE(address, nullptr) << name << " is no longer exported";
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

TEST_F(EarlierClients, StillCallTheAppendsThatAreNowInline) {
  const auto appendText = Exported<AppendText>("_ZN7TStringpLEPKc");
  const auto appendString = Exported<AppendString>("_ZN7TStringpLERKS_");
  const auto insertDouble =
      Exported<InsertDouble>("_ZN6TArrayIdLi10EPP15LV_float64ArrayE6InsertEdi");
  ASSERT_TRUE(appendText && appendString && insertDouble);

  TString text;
  std::string expected;
  const TString one("y");
  for (int i = 0; i < 100; ++i) {
    appendText(&text, i % 10 == 9 ? "zz" : "x");
    appendString(&text, one);
    expected += i % 10 == 9 ? "zzy" : "xy";
  }
  EXPECT_EQ(text.Length(), expected.size());
  EXPECT_EQ(std::string(text.CStr()), expected);

  TFloat64Array array;
  for (int i = 0; i < 100; ++i) insertDouble(&array, i, -1);
  insertDouble(&array, -1.0, 0);
  ASSERT_EQ(array.GetSize(), 101);
  EXPECT_EQ(array[0], -1.0);
  EXPECT_EQ(array[100], 99.0);
}

}  // namespace
