// Values keep room behind their length for appends; what a caller reads and what LabVIEW
// receives is exactly the length, at every size around the steps where the room runs out
// and the buffer grows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ErrorCluster.h"
#include "HostFixture.h"
#include "LVHost.h"
#include "TArray.h"
#include "TString.h"

namespace {

class Lengths : public testing_support::HostFixture {};

// Sizes around the capacity steps (1, 2, 3, 4, 6, 8, 12, ..., 1024, 1536, 2048, ...).
std::vector<int> Sizes() {
  std::vector<int> sizes;
  for (int n = 1; n <= 50; ++n) sizes.push_back(n);
  for (int n : {127, 128, 129, 192, 193, 1023, 1024, 1025, 1536, 1537, 4097, 100000})
    sizes.push_back(n);
  return sizes;
}

// The last NumericArrayResize asked for exactly `count` elements.
void ExpectLastResize(int32_t count) {
  const std::vector<lvhost::Call> calls = lvhost::Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, lvhost::CallKind::Resize);
  EXPECT_EQ(calls.back().count, count);
}

TEST_F(Lengths, AnArrayBuiltOneElementAtATimeIsWrittenAtItsLength) {
  for (int n : Sizes()) {
    SCOPED_TRACE(n);
    TFloat64Array array;
    for (int i = 0; i < n; ++i) array.Insert(i * 0.5, -1);
    ASSERT_EQ(array.GetSize(), n);
    LV_float64Array** handle = nullptr;
    ErrorCluster error;
    lvhost::ClearCalls();
    array.SetLV_Array(&error, &handle);
    ExpectLastResize(n);
    const std::vector<double> written = lvhost::ReadArray<double>(handle);
    ASSERT_EQ(written.size(), size_t(n));
    for (int i = 0; i < n; ++i) ASSERT_EQ(written[size_t(i)], i * 0.5);
    // A copy and a slice hold exactly their own elements.
    EXPECT_EQ(TFloat64Array(array), array);
    EXPECT_EQ(array.SubArray(1, -1).GetSize(), n - 1);
    lvhost::Free(handle, 0);
  }
}

TEST_F(Lengths, AStringBuiltOneCharacterAtATimeIsWrittenAtItsLength) {
  for (int n : Sizes()) {
    SCOPED_TRACE(n);
    TString text;
    std::string expected;
    for (int i = 0; i < n; ++i) {
      const char c[2] = {char('a' + i % 26), '\0'};
      text += c;
      expected += c;
    }
    ASSERT_EQ(text.Length(), unsigned(n));
    EXPECT_EQ(std::strlen(text.CStr()), size_t(n));  // the NUL right behind the length
    EXPECT_EQ(std::string(text.CStr()), expected);
    LStr** handle = nullptr;
    ErrorCluster error;
    lvhost::ClearCalls();
    text.SetLV_String(&error, &handle);
    ExpectLastResize(n);
    EXPECT_EQ(lvhost::ReadString(handle), expected);
    lvhost::Free(handle, 0);
  }
}

// Operations that change the length inside the room left before: each sees and writes
// only its own elements.
TEST_F(Lengths, ChangesWithinTheRoomKeepExactLengths) {
  TInt32Array array;
  for (long i = 0; i < 9; ++i) array.Insert(i, -1);  // 9 elements in room for 12
  array.Insert(100L, 3);
  const long expected[] = {0, 1, 2, 100, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(array, TInt32Array(expected, 10));
  array.Insert(array, 10);  // itself, at the end: past the room
  EXPECT_EQ(array.GetSize(), 20);
  EXPECT_EQ(array.SubArray(10, 10), TInt32Array(expected, 10));
  array.Initialize(7, 19);  // a size within the same room
  EXPECT_EQ(array.GetSize(), 19);
  EXPECT_EQ(array[18], 7);
  EXPECT_EQ(array[19], 0);  // out of range, not the room behind

  TString text("0123456789");
  text.Format("%s-%s", "ab", "cd");  // shorter, within the block
  EXPECT_EQ(text.Length(), 5u);
  EXPECT_STREQ(text.CStr(), "ab-cd");
  text += text;  // itself, within the block's room or not
  EXPECT_STREQ(text.CStr(), "ab-cdab-cd");
  text.Format("%s", "a somewhat longer result than before");
  EXPECT_EQ(text.Length(), 36u);
  text.TrimRight("erofb ");
  EXPECT_STREQ(text.CStr(), "a somewhat longer result than");
  // One character of its own text: as the full block grows, then into the room.
  TString own("abcd");
  own += own.CStr() + 3;
  own += own.CStr() + 4;
  EXPECT_STREQ(own.CStr(), "abcddd");
  EXPECT_EQ(own.Length(), 6u);

  LStr** handle = nullptr;
  ErrorCluster error;
  text.SetLV_String(&error, &handle);
  EXPECT_EQ(lvhost::DimSize(handle), 29);
  lvhost::Free(handle, 0);
}

}  // namespace
