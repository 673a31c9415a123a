// Arrays of rows: construction, row access and the shared out-of-range row, slices,
// insertion, refilling, shape queries, and the write into LabVIEW arrays of arrays.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ArrayTestSupport.h"

namespace {

using arraytest::CallLog;
using arraytest::Expected;
using arraytest::Make;
using arraytest::NameHandles;
using arraytest::Plain;
using arraytest::Rows;
using arraytest::Sample;
using arraytest::Values;

typedef std::vector<std::string> Strings;
// The numbers pick samples, so one table describes the same rows for each kind of element. The
// tests in this file use indexes 0 to 7.
typedef std::vector<std::vector<int>> RowIndexes;  // sample indexes, row by row

// An array of rows of samples, and the rows it should hold.
template <typename AA>
AA MakeRows(const RowIndexes& rows) {
  AA array;
  // Index -1 appends, so the rows end up in the order of the table.
  for (const auto& row : rows) array.Insert(Make<typename AA::RowType>(row), -1);
  return array;
}

// Builds the expected rows in plain vectors, without the array class, so a fault in Insert or in
// row access cannot show up on both sides of a comparison.
template <typename AA>
std::vector<std::vector<Plain<typename AA::RowType>>> ExpectedRows(const RowIndexes& rows) {
  std::vector<std::vector<Plain<typename AA::RowType>>> expected;
  for (const auto& row : rows) expected.push_back(Expected<typename AA::RowType>(row));
  return expected;
}

template <typename AA>
class ArrayOfRows : public arraytest::HostTest {};

// Rows of each kind of element: signed, unsigned, floating, boolean, string.
typedef ::testing::Types<TInt8ArrayArray, TUInt8ArrayArray, TFloat64ArrayArray, TBoolArrayArray,
                         TStringArrayArray>
    RowKinds;
TYPED_TEST_SUITE(ArrayOfRows, RowKinds);

// A zero or negative count, and a null row pointer even with a count of 3, must all give the same
// empty array. The upper bound is the size less one, hence -1.
TYPED_TEST(ArrayOfRows, EmptyFormsHaveNoRowsAndNoElements) {
  typedef TypeParam AA;
  typedef typename AA::RowType R;
  const R row = Make<R>({0});
  // AA(AA()) is elided; copying a named empty array runs the copy constructor.
  const AA none;
  // Starts with one row, so that the assignment of an empty array has something to drop.
  AA assigned(1, &row);
  assigned = none;
  // The braced list copies its named elements, so the last entry checks a copy of the assigned
  // array and passes through the copy constructor as well.
  for (const AA& empty : {AA(), AA(0), AA(-2), AA(&row, 0), AA(static_cast<const R*>(nullptr), 3),
                          AA(none), assigned}) {
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.GetUpperBound(), -1);
    EXPECT_EQ(empty.GetSizes().GetSize(), 0);
    EXPECT_EQ(empty.GetTotalElements(), 0);
    EXPECT_EQ(empty.CreateFlattenedArray().GetSize(), 0);
  }
}

TYPED_TEST(ArrayOfRows, VariadicLengthsMakeRowsOfDefaultElements) {
  typedef TypeParam AA;
  typedef typename AA::RowType R;
  const Plain<R> zero = Plain<R>();
  // The first argument is the row count, and one length per row follows it. AA(0) in the test
  // above has no rows, but as soon as a length follows, a count of 0 counts as 1: AA(0, 5) is one
  // row of five elements.
  const AA shaped(3, 2, 0, 4);
  EXPECT_EQ(Values(shaped.GetSizes()), (std::vector<long>{2, 0, 4}));
  EXPECT_EQ(Rows(shaped), (std::vector<std::vector<Plain<R>>>{{zero, zero}, {}, {zero, zero, zero, zero}}));
  // A count below 1 still makes the first row; a negative length makes it empty.
  EXPECT_EQ(Values(AA(0, 5).GetSizes()), (std::vector<long>{5}));
  EXPECT_EQ(Values(AA(2, -1, 1).GetSizes()), (std::vector<long>{0, 1}));
  // With no lengths given, the count alone makes that many empty rows.
  EXPECT_EQ(Values(AA(3).GetSizes()), (std::vector<long>{0, 0, 0}));
  // This form compiles only while the constructor taking a count is not explicit.
  const AA copyInitialised = 3;  // a plain constructor, as the interface lists it
  EXPECT_EQ(Values(copyInitialised.GetSizes()), (std::vector<long>{0, 0, 0}));
}

TYPED_TEST(ArrayOfRows, VariadicRowsAreCopied) {
  typedef TypeParam AA;
  typedef typename AA::RowType R;
  R first = Make<R>({0, 1});
  const R second = Make<R>({});
  const R third = Make<R>({2});
  // The count comes first, then that many pointers to rows. The form that reads consecutive rows
  // from one pointer, used further down, takes the pointer first and the count second.
  AA array(3, &first, &second, &third);
  // Changing the source row after the construction must not reach the array, which still holds
  // sample 1 from its own copy.
  first[0] = Sample<R>::At(5);
  EXPECT_EQ(Rows(array), (ExpectedRows<AA>({{0, 1}, {}, {2}})));
  // A count below 1 still takes the first row pointer, just as the form with lengths still makes
  // the first row.
  EXPECT_EQ(Rows(AA(-1, &third)), (ExpectedRows<AA>({{2}})));

  const R consecutive[] = {Make<R>({3}), Make<R>({4, 5})};
  EXPECT_EQ(Rows(AA(consecutive, 2)), (ExpectedRows<AA>({{3}, {4, 5}})));
}

// Each copy is changed in a different way: one has an element overwritten in place, the other has
// a row that grows. Shared rows or shared element storage would show up in the original.
TYPED_TEST(ArrayOfRows, CopiesAreDeep) {
  typedef TypeParam AA;
  AA original = MakeRows<AA>({{0, 1}, {2}});
  AA copy(original);
  AA assigned;
  assigned = original;
  copy[0][1] = Sample<typename AA::RowType>::At(6);
  assigned[1].Insert(Sample<typename AA::RowType>::At(7), 0);
  EXPECT_EQ(Rows(original), (ExpectedRows<AA>({{0, 1}, {2}})));
  EXPECT_EQ(Rows(copy), (ExpectedRows<AA>({{0, 6}, {2}})));
  EXPECT_EQ(Rows(assigned), (ExpectedRows<AA>({{0, 1}, {7, 2}})));

  // Assigning through a reference makes source and target the same object. An assignment that
  // released its old rows before copying would lose the content here.
  AA& self = original;
  original = self;
  EXPECT_EQ(Rows(original), (ExpectedRows<AA>({{0, 1}, {2}})));
}

TYPED_TEST(ArrayOfRows, ShapeQueriesAndFlattening) {
  typedef TypeParam AA;
  // The lengths 2, 0, 1 and 3 add up to 6 elements. The empty row counts in the sizes but leaves
  // no trace in the flattened array, which joins the rows in order.
  const AA array = MakeRows<AA>({{0, 1}, {}, {2}, {3, 4, 5}});
  EXPECT_EQ(Values(array.GetSizes()), (std::vector<long>{2, 0, 1, 3}));
  EXPECT_EQ(array.GetTotalElements(), 6);
  EXPECT_EQ(Values(array.CreateFlattenedArray()), (Expected<typename AA::RowType>({0, 1, 2, 3, 4, 5})));
}

TYPED_TEST(ArrayOfRows, OutOfRangeRowsAreEmptyForReadsAndSharedForWrites) {
  typedef TypeParam AA;
  typedef typename AA::RowType R;
  const AA constRows = MakeRows<AA>({{0}, {1}});
  EXPECT_EQ(constRows[2].GetSize(), 0);
  EXPECT_EQ(constRows[-1].GetSize(), 0);

  AA rows = MakeRows<AA>({{0}, {1}});
  rows[1] = Make<R>({3, 4});
  // The non-const operator must return a reference even for a bad index, so it hands out the
  // shared row. An insertion there succeeds without changing the array it was reached through,
  // which the comparison of all rows confirms.
  R& outside = rows[99];
  EXPECT_EQ(outside.GetSize(), 0);
  outside.Insert(Sample<R>::At(5), 0);
  EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{0}, {3, 4}})));

  // The one out-of-range row keeps what was written into it, for every array.
  AA other(1);
  EXPECT_EQ(&other[-7], &outside);
  EXPECT_EQ(Values(other[-7]), (Expected<R>({5})));
  // Const access must not return the shared row: that row holds sample 5 at this point, yet a
  // const read out of range still gives an empty row.
  const AA& constOther = other;
  EXPECT_EQ(constOther[-7].GetSize(), 0);

  outside = R();  // leave the shared row as the process found it
}

struct SliceCase {
  int start;
  int count;
  RowIndexes expected;
};

// A count of -1 means up to the end, and a count that is too large is cut: start 2 with count 9 on
// four rows gives rows 2 and 3. A start of -1, a start equal to the size, or a count of 0 gives no
// rows.
TYPED_TEST(ArrayOfRows, SubArrayCopiesARangeOfRows) {
  typedef TypeParam AA;
  const AA rows = MakeRows<AA>({{0}, {1, 2}, {}, {3}});
  const SliceCase cases[] = {
      {1, -1, {{1, 2}, {}, {3}}}, {2, 9, {{}, {3}}}, {0, 1, {{0}}},
      {-1, 2, {}},                {4, 1, {}},        {1, 0, {}},
  };
  for (const SliceCase& c : cases) {
    EXPECT_EQ(Rows(rows.SubArray(c.start, c.count)), ExpectedRows<AA>(c.expected))
        << "SubArray(" << c.start << ", " << c.count << ")";
  }
}

TYPED_TEST(ArrayOfRows, InsertPlacesRowsInRangeAndAppendsOtherwise) {
  typedef TypeParam AA;
  typedef typename AA::RowType R;
  const R row = Make<R>({5, 6});
  // With two rows, 2 is the index just past the end and 99 lies far beyond it. Both append, as -1
  // does.
  for (int index : {-1, 2, 99}) {
    AA rows = MakeRows<AA>({{0}, {1}});
    EXPECT_EQ(&rows.Insert(row, index), &rows);
    EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{0}, {1}, {5, 6}}))) << "at " << index;
  }
  AA rows = MakeRows<AA>({{0}, {1}});
  // Insert returns the array itself, so calls can be chained. The second index refers to the array
  // as the first call left it: the empty row goes in right behind {5, 6}.
  rows.Insert(row, 0).Insert(R(), 1);
  EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{5, 6}, {}, {0}, {1}})));

  // An array without rows inserts nothing, so the size stays at 4.
  rows.Insert(AA(), 1);
  EXPECT_EQ(rows.GetSize(), 4);
  // Inserting an array keeps its rows in order: {2} and {3} take places 1 and 2, and the rows from
  // place 1 on move up by two.
  rows.Insert(MakeRows<AA>({{2}, {3}}), 1);
  EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{5, 6}, {2}, {3}, {}, {0}, {1}})));
}

TYPED_TEST(ArrayOfRows, InsertOfItselfOrOfItsOwnRowCopiesFirst) {
  typedef TypeParam AA;
  AA rows = MakeRows<AA>({{0}, {1, 2}});
  // The array is split at 1 around a full copy of itself: {0}, then {0} and {1, 2}, then the old
  // {1, 2}.
  rows.Insert(rows, 1);
  EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{0}, {0}, {1, 2}, {1, 2}})));
  // The argument refers to a row inside the array that is being shifted, so its content must be
  // secured before the rows move.
  rows.Insert(rows[3], 0);
  EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{1, 2}, {0}, {0}, {1, 2}, {1, 2}})));
}

// The row pointer array grows with realloc and may move; rows taken from the array
// itself must still be copied right. Small blocks made between the steps force moves.
TYPED_TEST(ArrayOfRows, SelfInsertsStayRightWhenThePointerArrayMoves) {
  typedef TypeParam AA;
  typedef typename AA::RowType R;
  AA rows = MakeRows<AA>({{0}, {1, 2}});
  // A plain vector goes through the same steps as the array and serves as the reference after each
  // round.
  auto model = ExpectedRows<AA>({{0}, {1, 2}});
  std::vector<R> blockers;
  // A round doubles the rows and adds one, so the count runs 2, 5, 11, 23 and so on up to 1535
  // after nine rounds, which makes the pointer array grow many times.
  for (int round = 0; round < 9; ++round) {
    // The remainder is taken by the size plus one, so that the position just past the last row can
    // occur too.
    const int at = (round * 3) % (rows.GetSize() + 1);
    // The model needs a separate copy here, because a vector must not be given iterators into
    // itself to insert.
    const auto whole = model;
    rows.Insert(rows, at);
    model.insert(model.begin() + at, whole.begin(), whole.end());
    // The blockers live until the test ends, so their blocks stay occupied between the growth
    // steps. The remainder by 8 keeps the sample index within 0 to 7.
    blockers.push_back(Make<R>({round % 8}));

    const int source = (round * 5) % rows.GetSize();
    const auto row = model[source];
    // Even rounds append the row and odd rounds put it in front, so both the case without shifting
    // and the case where all rows shift are covered.
    rows.Insert(rows[source], round % 2 == 0 ? -1 : 0);
    model.insert(round % 2 == 0 ? model.end() : model.begin(), row);
    blockers.push_back(Make<R>({(round + 1) % 8, round % 8}));

    ASSERT_EQ(Rows(rows), model) << "round " << round;
  }
}

TYPED_TEST(ArrayOfRows, InitializeFromARowKeepsOrSetsTheRowCount) {
  typedef TypeParam AA;
  AA rows = MakeRows<AA>({{0}, {1, 2}, {3}});
  // A row of the array itself: the copies are of its content at the call.
  EXPECT_EQ(&rows.Initialize(rows[1], -1), &rows);
  EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{1, 2}, {1, 2}, {1, 2}})));
  // A count of 0 or more replaces the row count, here from 3 to 2 and then to 0, while the -1
  // above kept the three rows.
  rows.Initialize(Make<typename AA::RowType>({4}), 2);
  EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{4}, {4}})));
  rows.Initialize(Make<typename AA::RowType>({4}), 0);
  EXPECT_EQ(rows.GetSize(), 0);
}

TYPED_TEST(ArrayOfRows, InitializeFromAValueKeepsTheShape) {
  typedef TypeParam AA;
  // Row lengths 2, 0 and 1 must survive the refill, so the empty row stays empty.
  AA rows = MakeRows<AA>({{0, 1}, {}, {2}});
  const typename AA::RowType::ElementType value = Sample<typename AA::RowType>::At(7);
  EXPECT_EQ(&rows.Initialize(value), &rows);
  EXPECT_EQ(Rows(rows), (ExpectedRows<AA>({{7, 7}, {}, {7}})));

  // An element of the array itself: refilling its row must not lose the value.
  AA own = MakeRows<AA>({{0, 1}, {2}, {}, {3, 4}});
  own.Initialize(own[0][1]);
  EXPECT_EQ(Rows(own), (ExpectedRows<AA>({{1, 1}, {1}, {}, {1, 1}})));
}

// --- LabVIEW arrays of arrays --------------------------------------------------------

typedef std::vector<std::vector<double>> Table;

LV_float64ArrayArray** NewTable(const Table& rows) {
  return lvhost::NewArrayOfArrays<LV_float64ArrayArray, double>(LVTypeFloat64, rows);
}

// For an empty row the data pointer may be null, with a length of 0 beside it.
TFloat64ArrayArray FromTable(const Table& rows) {
  TFloat64ArrayArray array;
  for (const auto& row : rows) array.Insert(TFloat64Array(row.data(), int(row.size())), -1);
  return array;
}

class ArrayOfRowsWrite : public arraytest::HostTest {};

TEST_F(ArrayOfRowsWrite, ReadsRowsOfALabVIEWArrayOfArrays) {
  LV_float64ArrayArray** handle = NewTable({{1.5, -2}, {}, {1e300}});
  EXPECT_EQ(Rows(TFloat64ArrayArray(handle)), (Table{{1.5, -2}, {}, {1e300}}));
  // The second argument is the depth of handles inside the block: 1 for rows of numbers, 2 for
  // rows that hold string handles themselves.
  lvhost::Free(handle, 1);

  LV_stringArrayArray** strings = lvhost::NewStringTable({{"a", "b"}, {}, {"c"}});
  EXPECT_EQ(Rows(TStringArrayArray(strings)), (std::vector<Strings>{{"a", "b"}, {}, {"c"}}));
  lvhost::Free(strings, 2);
}

TEST_F(ArrayOfRowsWrite, NullBlocksAndNullRowHandlesReadAsEmpty) {
  EXPECT_EQ(TFloat64ArrayArray(static_cast<LV_float64ArrayArray**>(nullptr)).GetSize(), 0);
  // Null can occur at two levels: the handle itself, and the block pointer that a valid handle
  // refers to.
  LV_float64ArrayArray* nullBlock = nullptr;
  EXPECT_EQ(TFloat64ArrayArray(&nullBlock).GetSize(), 0);

  // The null handle in the second slot must read as an empty row that keeps its place, not be
  // skipped. The real row is released separately from the outer block.
  LV_float64Array** row = lvhost::NewArray<LV_float64Array>(LVTypeFloat64, std::vector<double>{4});
  LV_float64ArrayArray** handle = lvhost::NewArray<LV_float64ArrayArray>(
      LVTypeUInt32, std::vector<LV_float64Array**>{row, nullptr});
  EXPECT_EQ(Rows(TFloat64ArrayArray(handle)), (Table{{4}, {}}));
  lvhost::Free(row);
  lvhost::Free(handle);
}

TEST_F(ArrayOfRowsWrite, ShrinkingEmptiesAndReleasesSurplusRowsFromTheLastDown) {
  LV_float64ArrayArray** handle = NewTable({{0}, {1, 1}, {2}, {3}, {4, 4, 4}});
  std::map<const void*, std::string> names;
  // The names are recorded before the write, while the rows still exist, because the log also
  // mentions handles that the write disposes of.
  NameHandles(names, handle, "outer", 1);
  // Remembers the handles of the two rows that stay, to show that they are resized in place and
  // not replaced.
  const UHandle kept[] = {lvhost::ElementHandle(handle, 0), lvhost::ElementHandle(handle, 1)};

  ErrorCluster error;
  FromTable({{7, 8, 9}, {}}).SetLV_Array(&error, &handle);
  EXPECT_FALSE(error.Status());
  // A resize entry gives the handle, the type code and the new count. Going from five rows to two,
  // rows 4, 3 and 2 are emptied and disposed of before the outer block shrinks; shrinking it first
  // would leave live handles past its count. Row 1 becomes empty but keeps its handle.
  EXPECT_EQ(CallLog(names), (Strings{"resize r4 10 0", "dispose r4", "resize r3 10 0", "dispose r3",
                                     "resize r2 10 0", "dispose r2", "resize outer 7 2",
                                     "resize r0 10 3", "resize r1 10 0"}));
  EXPECT_EQ(lvhost::ReadArrayOfArrays<double>(handle), (Table{{7, 8, 9}, {}}));
  EXPECT_EQ(lvhost::ElementHandle(handle, 0), kept[0]);
  EXPECT_EQ(lvhost::ElementHandle(handle, 1), kept[1]);
  lvhost::Free(handle, 1);
}

TEST_F(ArrayOfRowsWrite, GrowingReusesRowHandlesAndCreatesNewOnes) {
  LV_float64ArrayArray** handle = NewTable({{0}, {1}});
  std::map<const void*, std::string> names;
  NameHandles(names, handle, "outer", 1);

  ErrorCluster error;
  FromTable({{1}, {2, 3}, {}, {4}}).SetLV_Array(&error, &handle);
  // The outer block grows first, so that slots 2 and 3 exist before their handles are made. The
  // new empty row still gets a handle of its own, of size 0.
  EXPECT_EQ(CallLog(names), (Strings{"resize outer 7 4", "resize r0 10 1", "resize r1 10 2",
                                     "resize new 10 0", "resize new 10 1"}));
  EXPECT_EQ(lvhost::DimSize(handle), 4);
  EXPECT_EQ(lvhost::ReadArrayOfArrays<double>(handle), (Table{{1}, {2, 3}, {}, {4}}));
  lvhost::Free(handle, 1);
}

TEST_F(ArrayOfRowsWrite, WritingIntoANullHandleCreatesTheBlockAndEveryRow) {
  LV_float64ArrayArray** handle = nullptr;
  ErrorCluster error;
  FromTable({{1, 2}, {3}}).SetLV_Array(&error, &handle);
  // No handle existed before the write, so there is nothing to name and each resize appears as
  // new.
  EXPECT_EQ(CallLog({}), (Strings{"resize new 7 2", "resize new 10 2", "resize new 10 1"}));
  EXPECT_EQ(lvhost::ReadArrayOfArrays<double>(handle), (Table{{1, 2}, {3}}));
  lvhost::Free(handle, 1);
}

TEST_F(ArrayOfRowsWrite, AnEmptyArrayReleasesEveryRow) {
  LV_float64ArrayArray** handle = NewTable({{1}, {2}});
  std::map<const void*, std::string> names;
  NameHandles(names, handle, "outer", 1);
  ErrorCluster error;
  TFloat64ArrayArray().SetLV_Array(&error, &handle);
  // The outer block is resized to 0 but not disposed of: the caller keeps a valid handle with no
  // rows, which is then freed without a nesting depth.
  EXPECT_EQ(CallLog(names), (Strings{"resize r1 10 0", "dispose r1", "resize r0 10 0", "dispose r0",
                                     "resize outer 7 0"}));
  EXPECT_EQ(lvhost::DimSize(handle), 0);
  lvhost::Free(handle);
}

TEST_F(ArrayOfRowsWrite, StringRowsReleaseTheirStringsBeforeTheirOwnHandle) {
  LV_stringArrayArray** handle = lvhost::NewStringTable({{"a", "b"}, {"c", "d"}, {"e", "f"}});
  std::map<const void*, std::string> names;
  NameHandles(names, handle, "outer", 2);

  ErrorCluster error;
  const TStringArray row(1, "xyz");
  TStringArrayArray(1, &row).SetLV_Array(&error, &handle);
  // The strings of a surplus row go from the last down, then the row is emptied and disposed of.
  // The kept row follows the same rule on a smaller scale: its second string is released, the row
  // shrinks to 1, and the first string handle is reused for the 3 bytes of "xyz".
  EXPECT_EQ(CallLog(names),
            (Strings{"dispose r2s1", "dispose r2s0", "resize r2 7 0", "dispose r2", "dispose r1s1",
                     "dispose r1s0", "resize r1 7 0", "dispose r1", "resize outer 7 1",
                     "dispose r0s1", "resize r0 7 1", "resize r0s0 5 3"}));
  EXPECT_EQ(lvhost::ReadStringTable(handle), (std::vector<Strings>{{"xyz"}}));
  lvhost::Free(handle, 2);
}

TEST_F(ArrayOfRowsWrite, StringTableIntoANullHandle) {
  LV_stringArrayArray** handle = nullptr;
  ErrorCluster error;
  const TStringArray first(2, "a", "bc");
  const TStringArray second(1, "");
  TStringArrayArray(2, &first, &second).SetLV_Array(&error, &handle);
  // Each row is finished before the next begins: the row block, then its strings. The empty string
  // also gets a handle, with size 0.
  EXPECT_EQ(CallLog({}), (Strings{"resize new 7 2", "resize new 7 2", "resize new 5 1",
                                  "resize new 5 2", "resize new 7 1", "resize new 5 0"}));
  EXPECT_EQ(lvhost::ReadStringTable(handle), (std::vector<Strings>{{"a", "bc"}, {""}}));
  lvhost::Free(handle, 2);
}

TEST_F(ArrayOfRowsWrite, AnOrdinaryErrorDoesNotStopTheWrite) {
  LV_float64ArrayArray** handle = nullptr;
  ErrorCluster error;
  // An error already in the cluster neither blocks the write nor is cleared by its success: the
  // row arrives and code 4 remains.
  error.SetError(4, "earlier");
  FromTable({{1}}).SetLV_Array(&error, &handle);
  EXPECT_EQ(lvhost::ReadArrayOfArrays<double>(handle), (Table{{1}}));
  EXPECT_EQ(error.Code(), 4);
  lvhost::Free(handle, 1);
}

TEST_F(ArrayOfRowsWrite, AFatalCodeLeavesTheHandleUntouched) {
  LV_float64ArrayArray** handle = NewTable({{1}, {2}, {3}});
  LV_float64ArrayArray** const original = handle;
  ErrorCluster error;
  // Unlike an ordinary error, a fatal code set beforehand must stop the write before its first
  // memory manager call. Even the surplus rows are not released, so the old table stays complete.
  error.SetFatal(2);
  FromTable({{9}}).SetLV_Array(&error, &handle);
  EXPECT_TRUE(lvhost::Calls().empty());
  EXPECT_EQ(handle, original);
  EXPECT_EQ(lvhost::ReadArrayOfArrays<double>(handle), (Table{{1}, {2}, {3}}));
  lvhost::Free(handle, 1);
}

}  // namespace
