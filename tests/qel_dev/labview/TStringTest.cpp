#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ErrorCluster.h"
#include "LVHost.h"
#include "TString.h"

namespace {

std::string Text(const TString& s) { return std::string(s.CStr(), s.Length()); }

// Every test leaves the substitute host as it found it: no faults, no live handles.
class TStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lvhost::ClearFaults();
    lvhost::ClearCalls();
    liveBefore_ = lvhost::LiveHandles();
  }
  void TearDown() override {
    lvhost::ClearFaults();
    EXPECT_EQ(lvhost::LiveHandles(), liveBefore_) << "a test leaked a LabVIEW handle";
  }

 private:
  size_t liveBefore_ = 0;
};

TEST_F(TStringTest, EmptyFormsAreEqual) {
  TString byDefault;
  TString fromEmptyText("");
  EXPECT_EQ(byDefault.Length(), 0u);
  EXPECT_EQ(fromEmptyText.Length(), 0u);
  EXPECT_TRUE(byDefault.IsEmpty());
  EXPECT_STREQ(byDefault.CStr(), "");
  EXPECT_STREQ(static_cast<const char*>(fromEmptyText), "");
  EXPECT_TRUE(byDefault == fromEmptyText);
  EXPECT_FALSE(byDefault < fromEmptyText);
}

TEST_F(TStringTest, CountedConstructionStopsAtTheShorter) {
  TString cut("abcdef", 3);
  EXPECT_EQ(Text(cut), "abc");
  TString whole("ab", 5);
  EXPECT_EQ(Text(whole), "ab");
  EXPECT_EQ(whole.Length(), 2u);
  EXPECT_EQ(TString("abc", 0).Length(), 0u);
}

TEST_F(TStringTest, SelfReferencingEdits) {
  TString doubled("abc");
  doubled += doubled;
  EXPECT_EQ(Text(doubled), "abcabc");

  TString shifted("abcdef");
  shifted = shifted.CStr() + 2;
  EXPECT_EQ(Text(shifted), "cdef");

  TString appendedTail("abc");
  appendedTail += appendedTail.CStr() + 1;
  EXPECT_EQ(Text(appendedTail), "abcbc");

  TString exclaimed("hello");
  exclaimed.Format("%s!", exclaimed.CStr());
  EXPECT_EQ(Text(exclaimed), "hello!");
}

TEST_F(TStringTest, SetLV_StringWritesEveryByte) {
  LStr** handle = nullptr;
  ErrorCluster error;
  TString("hello").SetLV_String(&error, &handle);
  EXPECT_FALSE(error.Status());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lvhost::ReadString(handle), "hello");
  lvhost::Free(handle);
}

TEST_F(TStringTest, ReadsFromLabVIEWString) {
  LStr** handle = lvhost::NewString(std::string("ab\0\0", 4));
  TString s(handle);
  EXPECT_EQ(s.Length(), 4u);
  s.TrimRight();
  EXPECT_EQ(Text(s), "ab");
  lvhost::Free(handle);
}

}  // namespace
