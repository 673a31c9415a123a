// String arrays: the constructors peculiar to strings, LabVIEW string arrays in, and the
// write back that reuses, creates and releases element handles.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ArrayTestSupport.h"

namespace {

using arraytest::CallLog;
using arraytest::NameHandles;
using arraytest::Values;

typedef std::vector<std::string> Strings;

// Exposes the protected constructor from string pointers.
struct PointedStrings : TStringArray {
  PointedStrings(TString** values, int count) : TStringArray(values, count) {}
};

class TStringArrayTest : public arraytest::HostTest {};

TEST_F(TStringArrayTest, VariadicTStringArgumentsAreCopied) {
  TString b("b");
  TStringArray array(3, TString("a"), b, TString("c"));
  EXPECT_EQ(Values(array), (Strings{"a", "b", "c"}));
  // A count of 0 still stores the first argument, so each of these two arrays has one element.
  EXPECT_EQ(Values(TStringArray(0, TString("only"))), (Strings{"only"}));
  EXPECT_EQ(Values(TStringArray(0, "a")), (Strings{"a"}));
  EXPECT_EQ(b, TString("b"));
}

TEST_F(TStringArrayTest, PointerFormsCopyEachString) {
  const TString values[] = {"x", "", "z"};
  EXPECT_EQ(Values(TStringArray(values, 3)), (Strings{"x", "", "z"}));
  const char* texts[] = {"p", "q"};
  EXPECT_EQ(Values(TStringArray(texts, 2)), (Strings{"p", "q"}));
  EXPECT_EQ(TStringArray(texts, 0).GetSize(), 0);
  EXPECT_EQ(TStringArray(static_cast<const char**>(nullptr), 2).GetSize(), 0);

  TString first("one"), second("two");
  TString* pointers[] = {&second, &first};
  PointedStrings pointed(pointers, 2);
  // The array holds copies made at construction: changing first afterwards leaves "one" in place.
  // The order is that of the pointers, not of the variables.
  first = "changed";
  EXPECT_EQ(Values(pointed), (Strings{"two", "one"}));
  EXPECT_EQ(PointedStrings(nullptr, 2).GetSize(), 0);
}

TEST_F(TStringArrayTest, FirstElementPointerIsNullWhenEmpty) {
  EXPECT_EQ(static_cast<const TString*>(TStringArray()), nullptr);
  const TStringArray array(2, "a", "b");
  const TString* first = array;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, TString("a"));
}

TEST_F(TStringArrayTest, ReadsEveryByteOfALabVIEWStringArray) {
  // The length has to be given, because the literal alone would end at its NUL and give only "ab".
  const std::string withNul("ab\0c", 4);
  LV_stringArray** handle = lvhost::NewStringArray({"first", "", withNul});
  const TStringArray array(handle);
  EXPECT_EQ(Values(array), (Strings{"first", "", withNul}));
  // The 1 makes Free release the element handles along with the block; without it only the block
  // itself goes.
  lvhost::Free(handle, 1);

  LV_stringArray** empty = lvhost::NewStringArray({});
  EXPECT_EQ(TStringArray(empty).GetSize(), 0);
  lvhost::Free(empty, 1);
}

TEST_F(TStringArrayTest, NullHandlesReadAsEmpty) {
  EXPECT_EQ(TStringArray(static_cast<LV_stringArray**>(nullptr)).GetSize(), 0);
  LV_stringArray* nullBlock = nullptr;
  EXPECT_EQ(TStringArray(&nullBlock).GetSize(), 0);

  // A null element handle is an empty string.
  LV_stringArray** handle = lvhost::NewArray<LV_stringArray>(
      LVTypeUInt32, std::vector<LStr**>{nullptr, lvhost::NewString("b")});
  EXPECT_EQ(Values(TStringArray(handle)), (Strings{"", "b"}));
  // The element has to go first, since its handle is found through the outer block. Element 0 is
  // null and has nothing to free.
  lvhost::Free(lvhost::ElementHandle(handle, 1));
  lvhost::Free(handle);
}

TEST_F(TStringArrayTest, EqualityStopsAtTheFirstNulOfEachString) {
  LV_stringArray** handle = lvhost::NewStringArray({std::string("a\0x", 3)});
  // Three bytes against one: the strings differ in length but agree up to the NUL, which is where
  // the comparison ends.
  EXPECT_TRUE(TStringArray(handle) == TStringArray(1, "a"));
  lvhost::Free(handle, 1);
  EXPECT_TRUE(TStringArray(1, "\xC8") > TStringArray(1, "d"));  // bytes compare unsigned
}

// --- writing into LabVIEW string arrays --------------------------------------------

TEST_F(TStringArrayTest, ShrinkingDisposesOfSurplusHandlesFromTheLastDown) {
  LV_stringArray** handle = lvhost::NewStringArray({"s0", "s1", "s2", "s3", "s4"});
  std::map<const void*, std::string> names;
  // Names the outer handle and its elements r0, r1 and so on before the write, so that CallLog can
  // tell reused handles from new ones.
  NameHandles(names, handle, "outer", 1);
  const UHandle kept0 = lvhost::ElementHandle(handle, 0);
  const UHandle kept1 = lvhost::ElementHandle(handle, 1);

  ErrorCluster error;
  TStringArray(2, "new", "longer text").SetLV_Array(&error, &handle);
  EXPECT_FALSE(error.Status());
  // The resize entries give handle, type code and count: 7 belongs to the outer block and 5 to
  // string bytes, 3 of them for "new" and 11 for "longer text". Surplus handles are disposed of
  // before the block shrinks, because the resize cuts off the slots that hold them and the handles
  // would be lost.
  EXPECT_EQ(CallLog(names), (Strings{"dispose r4", "dispose r3", "dispose r2", "resize outer 7 2",
                                     "resize r0 5 3", "resize r1 5 11"}));
  EXPECT_EQ(lvhost::ReadStringArray(handle), (Strings{"new", "longer text"}));
  EXPECT_EQ(lvhost::ElementHandle(handle, 0), kept0);
  EXPECT_EQ(lvhost::ElementHandle(handle, 1), kept1);
  lvhost::Free(handle, 1);
}

TEST_F(TStringArrayTest, GrowingCreatesTheNewElementHandles) {
  LV_stringArray** handle = lvhost::NewStringArray({"s0", "s1"});
  std::map<const void*, std::string> names;
  NameHandles(names, handle, "outer", 1);

  ErrorCluster error;
  TStringArray(4, "a", "bb", "", "dddd").SetLV_Array(&error, &handle);
  EXPECT_FALSE(error.Status());
  // r0 and r1 are reused, while slots 2 and 3 get handles of their own. The empty third string
  // also gets one, with count 0, instead of a null slot.
  EXPECT_EQ(CallLog(names), (Strings{"resize outer 7 4", "resize r0 5 1", "resize r1 5 2",
                                     "resize new 5 0", "resize new 5 4"}));
  EXPECT_EQ(lvhost::ReadStringArray(handle), (Strings{"a", "bb", "", "dddd"}));
  lvhost::Free(handle, 1);
}

TEST_F(TStringArrayTest, WritingIntoANullHandleCreatesEverything) {
  LV_stringArray** handle = nullptr;
  ErrorCluster error;
  TStringArray(2, "x", "yz").SetLV_Array(&error, &handle);
  // The outer block comes first, as the element handles are stored in it.
  EXPECT_EQ(CallLog({}), (Strings{"resize new 7 2", "resize new 5 1", "resize new 5 2"}));
  EXPECT_EQ(lvhost::ReadStringArray(handle), (Strings{"x", "yz"}));
  lvhost::Free(handle, 1);

  // An empty array makes an empty block.
  handle = nullptr;
  TStringArray().SetLV_Array(&error, &handle);
  EXPECT_EQ(lvhost::DimSize(handle), 0);
  lvhost::Free(handle, 1);
}

TEST_F(TStringArrayTest, EmptyingReleasesEveryElementHandle) {
  LV_stringArray** handle = lvhost::NewStringArray({"a", "b"});
  std::map<const void*, std::string> names;
  NameHandles(names, handle, "outer", 1);
  // Saved before the write, because afterwards the block has no slots left to find them in.
  const UHandle elements[] = {lvhost::ElementHandle(handle, 0), lvhost::ElementHandle(handle, 1)};
  ErrorCluster error;
  TStringArray().SetLV_Array(&error, &handle);
  EXPECT_EQ(CallLog(names), (Strings{"dispose r1", "dispose r0", "resize outer 7 0"}));
  EXPECT_EQ(lvhost::DimSize(handle), 0);
  for (UHandle element : elements) EXPECT_FALSE(lvhost::IsLive(element));
  lvhost::Free(handle);
}

// LabVIEW disposes of a block by its count: a failed write must leave every handle it
// still holds counted, and the next write must reuse them rather than drop them.
TEST_F(TStringArrayTest, AFailedWriteStrandsNoHandle) {
  LV_stringArray** handle = lvhost::NewStringArray({"old0", "old1"});
  lvhost::FailResize(3, 2);  // the block, the first string, then the second string
  ErrorCluster failed;
  TStringArray(2, "new0", "new1").SetLV_Array(&failed, &handle);
  EXPECT_EQ(failed.FatalCode(), 2);
  // The third resize failed, so element 1 keeps its old text while element 0 is already new: a
  // failed write is not rolled back.
  EXPECT_EQ(lvhost::ReadStringArray(handle), (Strings{"new0", "old1"}));

  // A fresh cluster is needed, since the fatal code in the first would stop the second write
  // before it starts. The failure was good for one resize only, so all three now succeed.
  ErrorCluster clean;
  TStringArray(2, "new0", "new1").SetLV_Array(&clean, &handle);
  EXPECT_FALSE(clean.Status());
  EXPECT_EQ(lvhost::ReadStringArray(handle), (Strings{"new0", "new1"}));
  lvhost::Free(handle, 1);  // the fixture checks that no handle is left live
}

TEST_F(TStringArrayTest, AnOrdinaryErrorDoesNotStopTheWrite) {
  LV_stringArray** handle = nullptr;
  ErrorCluster error;
  error.SetError(9, "earlier");
  TStringArray(1, "still written").SetLV_Array(&error, &handle);
  EXPECT_EQ(lvhost::ReadStringArray(handle), (Strings{"still written"}));
  EXPECT_EQ(error.Code(), 9);
  lvhost::Free(handle, 1);
}

TEST_F(TStringArrayTest, AFatalCodeLeavesTheHandleUntouched) {
  LV_stringArray** handle = lvhost::NewStringArray({"s0", "s1", "s2"});
  LV_stringArray** const original = handle;
  ErrorCluster error;
  error.SetFatal(2);
  TStringArray(1, "x").SetLV_Array(&error, &handle);
  // Writing one string over three would dispose of two element handles first, so an empty log
  // shows that the fatal code is tested before any handle is released.
  EXPECT_TRUE(lvhost::Calls().empty());
  EXPECT_EQ(handle, original);
  EXPECT_EQ(lvhost::ReadStringArray(handle), (Strings{"s0", "s1", "s2"}));
  lvhost::Free(handle, 1);
}

}  // namespace
