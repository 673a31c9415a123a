// A plug-in built from the frozen headers of version 1.1 works on today's qel_dev.dll:
// values made on either side grow, copy and come back intact, so today's layouts and
// capacity rule are still the ones those headers compiled in.
#include <gtest/gtest.h>

#include <string>

#include "HostFixture.h"
#include "TArray.h"
#include "TString.h"
#include "TStringArray.h"

extern "C" {
__declspec(dllimport) void OldClientGrowText(TString* text, int count);
__declspec(dllimport) void OldClientGrowArray(TFloat64Array* values, int count);
__declspec(dllimport) void OldClientMeasure(TStringArray* texts, TInt32Array* lengths);
__declspec(dllimport) TString OldClientMade(int count);
}

namespace {

class OldHeaderClient : public testing_support::HostFixture {};

TEST_F(OldHeaderClient, GrowsTextsMadeHereAndHandsThemBack) {
  // From empty (the shared empty text), and from a text with room behind it.
  for (const char* start : {"", "abcde"}) {
    TString text(start);
    OldClientGrowText(&text, 100);
    std::string expected = start;
    for (int i = 0; i < 100; ++i) expected += (i % 10 == 9) ? "y" : "x";
    expected += "-end";
    EXPECT_EQ(std::string(text.CStr()), expected);
    EXPECT_EQ(text.Length(), expected.size());
    text += "z";  // and it grows on here, with today's inline code
    EXPECT_EQ(std::string(text.CStr()), expected + "z");
  }
}

TEST_F(OldHeaderClient, GrowsArraysPastSeveralCapacitySteps) {
  TFloat64Array values(3);
  OldClientGrowArray(&values, 200);
  ASSERT_EQ(values.GetSize(), 203);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(values[i], 0.0);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(values[3 + i], 1.0 * i) << i;
  values.Insert(-1.0, -1);
  EXPECT_EQ(values[203], -1.0);
}

TEST_F(OldHeaderClient, IndexesAndGrowsStringArraysAndTheirTexts) {
  TStringArray texts(3, "a", "bb", "");
  TInt32Array lengths;
  OldClientMeasure(&texts, &lengths);
  ASSERT_EQ(lengths.GetSize(), 3);
  EXPECT_EQ(lengths[0], 2);
  EXPECT_EQ(lengths[1], 3);
  EXPECT_EQ(lengths[2], 1);
  EXPECT_EQ(std::string(texts[1].CStr()), "bb!");
  EXPECT_EQ(std::string(texts[2].CStr()), "!");
}

TEST_F(OldHeaderClient, ReturnsValuesItMadeByValue) {
  TString made = OldClientMade(37);
  std::string expected;
  for (int i = 0; i < 37; ++i) expected += (i % 2) ? "b" : "a";
  EXPECT_EQ(std::string(made.CStr()), expected);
  TString copy = made;
  copy += "c";
  EXPECT_EQ(copy.Length(), 38u);
  EXPECT_EQ(made.Length(), 37u);
}

}  // namespace
