// Writes into LabVIEW arrays under memory-manager failures: every call a write makes is
// failed in turn. The failure must become the fatal code and end the write at once; the
// block must count every slot that still holds a handle, so that disposing of it by its
// count, as LabVIEW does, leaks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ArrayTestSupport.h"

namespace {

constexpr MgErr kFault = 1009;  // a code the host never returns by itself

typedef std::vector<std::string> Strings;
typedef std::vector<std::vector<double>> Table;
typedef std::vector<Strings> StringTable;

// Makes call `index` of a recorded write fail when the write is repeated.
void ArmFault(const std::vector<lvhost::Call>& calls, size_t index) {
  int nth = 0;
  for (size_t i = 0; i <= index; ++i) nth += calls[i].kind == calls[index].kind ? 1 : 0;
  if (calls[index].kind == lvhost::CallKind::Resize) {
    lvhost::FailResize(nth, kFault);
  } else {
    lvhost::FailDispose(nth, kFault);
  }
}

std::string Describe(const lvhost::Call& call) {
  if (call.kind == lvhost::CallKind::Dispose) return "dispose";
  return "resize type " + std::to_string(call.typeCode) + " to " + std::to_string(call.count) +
         (call.handle == nullptr ? " (new)" : "");
}

template <typename Handle>
struct Scenario {
  std::function<Handle()> makeBlock;  // the block before the write (null: none)
  std::function<void(ErrorCluster*, Handle*)> write;
  int levels;       // handle nesting, as lvhost::Free counts it
  int32_t newSize;  // the count a complete write leaves
  // After call i fails: the elements written completely, and the block's count, which
  // also covers the failed slot when it holds a handle and the old handles behind it
  // (-1: still no block).
  std::vector<int32_t> completeAfterFailure;
  std::vector<int32_t> countAfterFailure;
  // Checks the counted contents: the complete elements are the new ones once the block
  // is resized (written true), else what the old block held; the old handles behind the
  // failed slot keep their contents.
  std::function<void(Handle, bool written, int32_t complete)> checkCounted;
};

template <typename Handle>
void FailEachCallInTurn(const Scenario<Handle>& scenario) {
  const size_t liveBefore = lvhost::LiveHandles();

  Handle handle = scenario.makeBlock();
  const void* const oldBlock = handle;
  lvhost::ClearCalls();
  ErrorCluster clean;
  scenario.write(&clean, &handle);
  const std::vector<lvhost::Call> calls = lvhost::Calls();
  ASSERT_FALSE(clean.Status());
  ASSERT_EQ(lvhost::DimSize(handle), scenario.newSize);
  ASSERT_EQ(calls.size(), scenario.countAfterFailure.size());
  ASSERT_EQ(calls.size(), scenario.completeAfterFailure.size());
  lvhost::Free(handle, scenario.levels);
  ASSERT_EQ(lvhost::LiveHandles(), liveBefore);

  // After the resize of the block itself, it has newSize slots.
  size_t blockResize = calls.size();
  for (size_t i = 0; i < calls.size() && blockResize == calls.size(); ++i) {
    if (calls[i].kind == lvhost::CallKind::Resize && calls[i].typeCode == LVTypeUInt32 &&
        calls[i].handle == oldBlock)
      blockResize = i;
  }

  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE("failing call " + std::to_string(i + 1) + " of " + std::to_string(calls.size()) +
                 ": " + Describe(calls[i]));
    handle = scenario.makeBlock();
    lvhost::ClearCalls();
    ArmFault(calls, i);
    ErrorCluster error;
    scenario.write(&error, &handle);
    lvhost::ClearFaults();

    EXPECT_EQ(error.FatalCode(), kFault);
    EXPECT_EQ(lvhost::Calls().size(), i + 1) << "the write went on after the failure";
    EXPECT_EQ(lvhost::DimSize(handle), scenario.countAfterFailure[i]);
    const bool written = blockResize < i;
    if (handle != nullptr) scenario.checkCounted(handle, written, scenario.completeAfterFailure[i]);

    lvhost::Free(handle, scenario.levels);
    EXPECT_EQ(lvhost::LiveHandles(), liveBefore) << "handles stranded past the count";
  }
}

template <typename T>
std::vector<T> Prefix(const std::vector<T>& values, int32_t count) {
  return std::vector<T>(values.begin(), values.begin() + std::min<size_t>(count, values.size()));
}

// The counted elements after a failure: the complete ones new once the block is resized
// (else old), the failed one skipped (it may be written in part), the rest old.
template <typename Row>
void ExpectCounted(const std::vector<Row>& counted, const std::vector<Row>& values,
                   const std::vector<Row>& old, bool written, int32_t complete) {
  for (size_t i = 0; i < counted.size(); ++i) {
    if (written && i < size_t(complete)) {
      EXPECT_EQ(counted[i], values[i]) << "element " << i;
    } else if (written && i > size_t(complete)) {
      ASSERT_LT(i, old.size());
      EXPECT_EQ(counted[i], old[i]) << "element " << i;
    }
  }
}

// While surplus rows are released, the last row counted may already be emptied in part.
template <typename Row>
void ExpectOldRows(const std::vector<Row>& counted, const std::vector<Row>& old) {
  ASSERT_LE(counted.size(), old.size());
  for (size_t i = 0; i < counted.size(); ++i) {
    if (i + 1 < counted.size()) {
      EXPECT_EQ(counted[i], old[i]) << "row " << i;
    } else {
      EXPECT_EQ(counted[i], Prefix(old[i], int32_t(counted[i].size()))) << "row " << i;
    }
  }
}

class SetLVArrayFaultTest : public arraytest::HostTest {};

TEST_F(SetLVArrayFaultTest, NumericArray) {
  const std::vector<unsigned long> old{1, 2};
  const TUInt32Array array(3, 7ul, 8ul, 9ul);
  Scenario<LV_uInt32Array**> scenario;
  scenario.makeBlock = [&] { return lvhost::NewArray<LV_uInt32Array>(LVTypeUInt32, old); };
  scenario.write = [&](ErrorCluster* e, LV_uInt32Array*** h) { array.SetLV_Array(e, h); };
  scenario.levels = 0;
  scenario.newSize = 3;
  scenario.completeAfterFailure = {2};
  scenario.countAfterFailure = {2};
  scenario.checkCounted = [&](LV_uInt32Array** h, bool, int32_t) {
    EXPECT_EQ(lvhost::ReadArray<unsigned long>(h), old);
  };
  FailEachCallInTurn(scenario);

  scenario.makeBlock = [] { return static_cast<LV_uInt32Array**>(nullptr); };
  scenario.completeAfterFailure = {-1};
  scenario.countAfterFailure = {-1};
  FailEachCallInTurn(scenario);
}

// One case of a table-driven test: the block before the write (none when nullBlock),
// the values the array writes, and what each failed call leaves (as in Scenario).
template <typename Values>
struct FaultCase {
  const char* name;
  bool nullBlock;
  Values old;
  Values values;
  std::vector<int32_t> completeAfterFailure;
  std::vector<int32_t> countAfterFailure;
};

// The scenario of a case: the block made by make from the old values, array written into
// it, the counted contents read back by read; a block not yet resized is checked by
// expectOld against the old values.
template <typename Handle, typename Values, typename Array, typename Make, typename Read,
          typename ExpectOld>
Scenario<Handle> ScenarioOf(const FaultCase<Values>& c, const Array& array, int levels, Make make,
                            Read read, ExpectOld expectOld) {
  Scenario<Handle> scenario;
  scenario.makeBlock = [&c, make] { return c.nullBlock ? static_cast<Handle>(nullptr) : make(c.old); };
  scenario.write = [&array](ErrorCluster* e, Handle* h) { array.SetLV_Array(e, h); };
  scenario.levels = levels;
  scenario.newSize = int32_t(c.values.size());
  scenario.completeAfterFailure = c.completeAfterFailure;
  scenario.countAfterFailure = c.countAfterFailure;
  scenario.checkCounted = [&c, read, expectOld](Handle h, bool written, int32_t complete) {
    const Values counted = read(h);
    if (written) {
      ExpectCounted(counted, c.values, c.old, written, complete);
    } else {
      expectOld(counted, c.old);
    }
  };
  return scenario;
}

TEST_F(SetLVArrayFaultTest, StringArray) {
  const FaultCase<Strings> cases[] = {
      {"shrinking", false, {"s0", "s1", "s2", "s3"}, {"a", "bb"}, {4, 3, 2, 0, 1}, {4, 3, 2, 2, 2}},
      {"growing", false, {"s0", "s1"}, {"a", "bb", "ccc"}, {2, 0, 1, 2}, {2, 2, 2, 2}},
      {"from null", true, {}, {"a", "bb", "ccc"}, {-1, 0, 1, 2}, {-1, 0, 1, 2}},
  };
  for (const FaultCase<Strings>& c : cases) {
    SCOPED_TRACE(c.name);
    TStringArray array;
    for (const std::string& value : c.values) array.Insert(TString(value.c_str()), -1);
    FailEachCallInTurn(ScenarioOf<LV_stringArray**>(
        c, array, lvhost::kPlainHandles, [](const Strings& old) { return lvhost::NewStringArray(old); },
        [](LV_stringArray** h) { return lvhost::ReadStringArray(h); },
        [](const Strings& counted, const Strings& old) {
          EXPECT_EQ(counted, Prefix(old, int32_t(counted.size())));
        }));
  }
}

TEST_F(SetLVArrayFaultTest, NumericArrayOfArrays) {
  const FaultCase<Table> cases[] = {
      // Per surplus row: empty it, release it; then the block; then each row.
      {"shrinking", false, {{0}, {1, 1}, {2}, {3}}, {{7, 8}, {9}}, {4, 4, 3, 3, 2, 0, 1},
       {4, 4, 3, 3, 2, 2, 2}},
      {"growing", false, {{0}, {1, 1}}, {{7, 8}, {}, {9}}, {2, 0, 1, 2}, {2, 2, 2, 2}},
      {"from null", true, {}, {{7, 8}, {}, {9}}, {-1, 0, 1, 2}, {-1, 0, 1, 2}},
  };
  for (const FaultCase<Table>& c : cases) {
    SCOPED_TRACE(c.name);
    TFloat64ArrayArray array;
    for (const auto& row : c.values) array.Insert(TFloat64Array(row.data(), int(row.size())), -1);
    FailEachCallInTurn(ScenarioOf<LV_float64ArrayArray**>(
        c, array, lvhost::kPlainHandles,
        [](const Table& old) { return lvhost::NewArrayOfArrays<LV_float64ArrayArray, double>(LVTypeFloat64, old); },
        [](LV_float64ArrayArray** h) { return lvhost::ReadArrayOfArrays<double>(h); }, ExpectOldRows<std::vector<double>>));
  }
}

TEST_F(SetLVArrayFaultTest, StringArrayOfArrays) {
  // Two strings a row, old and new.
  const FaultCase<StringTable> cases[] = {
      // Per surplus row: release its strings from the last down, empty it, release it.
      {"shrinking",
       false,
       {{"a0", "a1"}, {"b0", "b1"}, {"c0", "c1"}, {"d0", "d1"}},
       {{"x", "yy"}, {"", "z"}},
       {4, 4, 4, 4, 3, 3, 3, 3, 2, 0, 0, 0, 1, 1, 1},
       {4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2}},
      {"from null",
       true,
       {},
       {{"x", "yy"}, {"", "z"}, {"u", "v"}},
       {-1, 0, 0, 0, 1, 1, 1, 2, 2, 2},
       {-1, 0, 1, 1, 1, 2, 2, 2, 3, 3}},
  };
  for (const FaultCase<StringTable>& c : cases) {
    SCOPED_TRACE(c.name);
    TStringArrayArray array;
    for (const Strings& row : c.values) {
      TStringArray strings;
      for (const std::string& value : row) strings.Insert(TString(value.c_str()), -1);
      array.Insert(strings, -1);
    }
    FailEachCallInTurn(ScenarioOf<LV_stringArrayArray**>(
        c, array, lvhost::kTableHandles, [](const StringTable& old) { return lvhost::NewStringTable(old); },
        [](LV_stringArrayArray** h) { return lvhost::ReadStringTable(h); }, ExpectOldRows<Strings>));
  }
}

}  // namespace
