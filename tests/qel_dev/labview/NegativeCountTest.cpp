// LabVIEW blocks whose count is negative, as a faulty caller may hand them in: every
// reader takes them as empty, and a write over one counts no slot of it as a handle,
// creates what it needs and leaves nothing live but what it wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ArrayTestSupport.h"
#include "TString.h"

namespace {

typedef std::vector<std::string> Strings;

// A block of `slots` zeroed elements of typeCode whose count says -1.
template <typename Handle>
Handle NegativeBlock(int32_t typeCode, int32_t slots) {
  const std::vector<unsigned char> zeros(size_t(slots) * size_t(lvhost::ElementSize(typeCode)), 0);
  UHandle block = lvhost::NewBlock(typeCode, slots, zeros.data());
  const int32_t negative = -1;
  std::memcpy(*block, &negative, sizeof negative);
  return reinterpret_cast<Handle>(block);
}

class NegativeCountTest : public arraytest::HostTest {};

TEST_F(NegativeCountTest, ReadsAsEmpty) {
  LStr** text = NegativeBlock<LStr**>(LVTypeUInt8, 4);
  EXPECT_EQ(TString(text).Length(), 0u);
  LV_float64Array** numbers = NegativeBlock<LV_float64Array**>(LVTypeFloat64, 2);
  EXPECT_EQ(TFloat64Array(numbers).GetSize(), 0);
  LV_stringArray** strings = NegativeBlock<LV_stringArray**>(LVTypeUInt32, 2);
  EXPECT_EQ(TStringArray(strings).GetSize(), 0);
  LV_float64ArrayArray** table = NegativeBlock<LV_float64ArrayArray**>(LVTypeUInt32, 2);
  EXPECT_EQ(TFloat64ArrayArray(table).GetSize(), 0);
  LV_stringArrayArray** stringTable = NegativeBlock<LV_stringArrayArray**>(LVTypeUInt32, 2);
  EXPECT_EQ(TStringArrayArray(stringTable).GetSize(), 0);
  for (const void* handle : {static_cast<const void*>(text), static_cast<const void*>(numbers),
                             static_cast<const void*>(strings), static_cast<const void*>(table),
                             static_cast<const void*>(stringTable)})
    lvhost::Free(handle);
}

TEST_F(NegativeCountTest, AWriteOverItCreatesEveryElement) {
  ErrorCluster error;
  LV_stringArray** strings = NegativeBlock<LV_stringArray**>(LVTypeUInt32, 2);
  TStringArray(2, "a", "bc").SetLV_Array(&error, &strings);
  EXPECT_EQ(lvhost::ReadStringArray(strings), (Strings{"a", "bc"}));
  lvhost::Free(strings, 1);

  LV_float64ArrayArray** table = NegativeBlock<LV_float64ArrayArray**>(LVTypeUInt32, 2);
  const double values[] = {1.5, 2.5};
  const TFloat64Array row(values, 2);
  TFloat64ArrayArray(1, &row).SetLV_Array(&error, &table);
  EXPECT_EQ(lvhost::ReadArrayOfArrays<double>(table), (std::vector<std::vector<double>>{{1.5, 2.5}}));
  lvhost::Free(table, 1);

  LV_stringArrayArray** stringTable = NegativeBlock<LV_stringArrayArray**>(LVTypeUInt32, 1);
  const TStringArray stringRow(1, "x");
  TStringArrayArray(1, &stringRow).SetLV_Array(&error, &stringTable);
  EXPECT_EQ(lvhost::ReadStringTable(stringTable), (std::vector<Strings>{{"x"}}));
  lvhost::Free(stringTable, 2);
  EXPECT_FALSE(error.Status());
}

}  // namespace
