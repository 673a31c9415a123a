// The substitute host is what every other test stands on: its faults, its accounting
// and its call log must be exactly what they claim.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "LVHost.h"
#include "LVRTTable.h"

namespace {

using lvhost::Call;
using lvhost::CallKind;

// Raw bytes of a block: the 4-byte count and count elements of elementSize bytes.
std::vector<unsigned char> BlockBytes(UHandle handle, size_t elements, size_t elementSize) {
  // The caller gives the element count because the stored one may lag behind: a resize leaves it
  // for the caller to update.
  const unsigned char* first = static_cast<const unsigned char*>(*handle);
  return std::vector<unsigned char>(first, first + 4 + elements * elementSize);
}

// Calls the manager functions through the table that the test executable itself exports, and sets
// up faults and inspects results through the lvhost helpers. Handle counts are compared with
// liveBefore_ so that only the test's own handles matter.
class HostTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    table_ = reinterpret_cast<const LVRuntimeTable*>(
        GetProcAddress(GetModuleHandleA(nullptr), LVRT_TABLE_EXPORT_NAME));
    // A fatal failure here leaves SetUp and keeps the test body from running with a null table_.
    ASSERT_NE(table_, nullptr) << "the test executable exports no manager table";
    HostFixture::SetUp();
  }

  // Takes the address of the handle variable because a null handle asks for a new block, whose
  // handle is stored there.
  MgErr Resize(UHandle* handle, int32_t count, int32_t typeCode = LVTypeUInt8,
               int32_t numDims = 1) {
    return table_->NumericArrayResize(typeCode, numDims, handle, count);
  }
  MgErr Dispose(UHandle handle) { return table_->DSDisposeHandle(handle); }

  const LVRuntimeTable* table_ = nullptr;
};

TEST_F(HostTest, ExportsTheManagerTable) {
  EXPECT_EQ(table_->size, sizeof(LVRuntimeTable));
  EXPECT_NE(table_->NumericArrayResize, nullptr);
  EXPECT_NE(table_->DSDisposeHandle, nullptr);
}

TEST_F(HostTest, ResizeFaultFiresOnTheChosenCallAndChangesNothing) {
  UHandle handle = lvhost::NewBlock(LVTypeUInt8, 2, "ab");
  // The count starts at the next call: the two resizes below succeed and the third returns 42.
  lvhost::FailResize(3, 42);
  EXPECT_EQ(Resize(&handle, 2), 0);
  EXPECT_EQ(Resize(&handle, 3), 0);

  // Recorded only after the successful resizes, since each of those may move the block.
  void* block = *handle;
  std::vector<unsigned char> before = BlockBytes(handle, 3, 1);
  size_t live = lvhost::LiveHandles();
  EXPECT_EQ(Resize(&handle, 1000), 42);
  EXPECT_EQ(*handle, block);
  EXPECT_EQ(BlockBytes(handle, 3, 1), before);
  EXPECT_EQ(lvhost::LiveHandles(), live);

  // It fired once: the next call succeeds.
  EXPECT_EQ(Resize(&handle, 1000), 0);
  lvhost::Free(handle);

  // A failed allocation leaves the caller's variable null and allocates nothing.
  UHandle none = nullptr;
  lvhost::FailResize(1, 9);
  EXPECT_EQ(Resize(&none, 4), 9);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(lvhost::LiveHandles(), liveBefore_);
}

TEST_F(HostTest, DisposeFaultKeepsTheHandleLive) {
  UHandle first = lvhost::NewBlock(LVTypeInt32, 1, nullptr);
  UHandle second = lvhost::NewBlock(LVTypeInt32, 1, nullptr);
  // The count runs over all handles: disposing of first uses up one call, so the fault hits
  // second. The refused handle stays valid, and a repeated call can still release it.
  lvhost::FailDispose(2, 5);
  EXPECT_EQ(Dispose(first), 0);
  EXPECT_FALSE(lvhost::IsLive(first));
  EXPECT_EQ(Dispose(second), 5);
  EXPECT_TRUE(lvhost::IsLive(second));
  EXPECT_EQ(Dispose(second), 0);
  EXPECT_FALSE(lvhost::IsLive(second));
}

TEST_F(HostTest, FaultsAreReplacedAndCancelled) {
  UHandle handle = nullptr;
  lvhost::FailResize(1, 5);
  // A call number of 0 cancels the pending fault, so the resize below succeeds.
  lvhost::FailResize(0, 0);
  EXPECT_EQ(Resize(&handle, 1), 0);

  // One pending fault per function: a new one replaces the old.
  lvhost::FailResize(1, 5);
  lvhost::FailResize(2, 6);
  // Had the first fault survived, this call would return 5. The new fault starts its own count and
  // fires on the second call.
  EXPECT_EQ(Resize(&handle, 2), 0);
  EXPECT_EQ(Resize(&handle, 3), 6);

  lvhost::FailResize(1, 5);
  lvhost::FailDispose(1, 6);
  // Clears the faults of both functions, as the resize and the dispose below show.
  lvhost::ClearFaults();
  EXPECT_EQ(Resize(&handle, 4), 0);
  EXPECT_EQ(Dispose(handle), 0);
}

TEST_F(HostTest, CountsLiveHandles) {
  LStr** text = lvhost::NewString("x");
  EXPECT_EQ(lvhost::LiveHandles(), liveBefore_ + 1);
  EXPECT_TRUE(lvhost::IsLive(text));

  LV_stringArray** array = lvhost::NewStringArray({"a", "b"});
  // The array adds three handles, its own and one per string, to the one for text.
  EXPECT_EQ(lvhost::LiveHandles(), liveBefore_ + 4);
  EXPECT_TRUE(lvhost::IsLive(lvhost::ElementHandle(array, 1)));

  LV_stringArrayArray** table = lvhost::NewStringTable({{"a"}, {"b", "c"}});
  // Six more: the table, its two rows and their three strings.
  EXPECT_EQ(lvhost::LiveHandles(), liveBefore_ + 10);

  UHandle made = nullptr;
  ASSERT_EQ(Resize(&made, 8), 0);
  EXPECT_EQ(lvhost::LiveHandles(), liveBefore_ + 11);
  EXPECT_TRUE(lvhost::IsLive(made));
  ASSERT_EQ(Resize(&made, 80), 0);  // resizing keeps the handle
  EXPECT_EQ(lvhost::LiveHandles(), liveBefore_ + 11);
  EXPECT_TRUE(lvhost::IsLive(made));

  EXPECT_EQ(Dispose(made), 0);
  // The second argument is the number of handle levels below the outer one: 2 for a table of rows
  // of strings, 1 for an array of strings. The count falls from 10 to 4 and then to 1.
  lvhost::Free(table, 2);
  lvhost::Free(array, 1);
  EXPECT_EQ(lvhost::LiveHandles(), liveBefore_ + 1);
  lvhost::Free(text);
  lvhost::Free(nullptr);
  // text still holds the old address, so IsLive has to answer for a handle that is already freed.
  EXPECT_FALSE(lvhost::IsLive(text));
  EXPECT_FALSE(lvhost::IsLive(nullptr));
}

TEST_F(HostTest, LogsEveryManagerCallInOrder) {
  LStr** helperMade = lvhost::NewString("not logged");
  UHandle handle = nullptr;
  ASSERT_EQ(Resize(&handle, 3, LVTypeUInt8), 0);
  // Kept for the comparison below, where the log must show this same handle in the later calls.
  UHandle made = handle;
  ASSERT_EQ(Resize(&handle, 2, LVTypeInt32), 0);
  lvhost::FailResize(1, 7);
  EXPECT_EQ(Resize(&handle, 1, LVTypeFloat64), 7);
  EXPECT_EQ(Dispose(handle), 0);
  EXPECT_EQ(Dispose(nullptr), 0);
  lvhost::Free(helperMade);

  std::vector<Call> calls = lvhost::Calls();
  ASSERT_EQ(calls.size(), 5u);
  struct Expected {
    CallKind kind;
    const void* handle;
    int32_t typeCode, count;
    MgErr result;
  };
  // The handle is the one passed in, so the call that creates the block is logged with null. The
  // failed resize and the dispose of null are logged as well; the helpers' own work is not.
  const Expected expected[] = {
      {CallKind::Resize, nullptr, LVTypeUInt8, 3, 0},
      {CallKind::Resize, made, LVTypeInt32, 2, 0},
      {CallKind::Resize, made, LVTypeFloat64, 1, 7},
      {CallKind::Dispose, made, 0, 0, 0},
      {CallKind::Dispose, nullptr, 0, 0, 0},
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i));
    EXPECT_EQ(calls[i].kind, expected[i].kind);
    EXPECT_EQ(calls[i].handle, expected[i].handle);
    EXPECT_EQ(calls[i].result, expected[i].result);
    // Type and count are compared for resizes only; the zeros in the dispose rows are
    // placeholders.
    if (expected[i].kind == CallKind::Resize) {
      EXPECT_EQ(calls[i].typeCode, expected[i].typeCode);
      EXPECT_EQ(calls[i].count, expected[i].count);
    }
  }
  lvhost::ClearCalls();
  EXPECT_TRUE(lvhost::Calls().empty());
}

TEST_F(HostTest, GrownBlocksKeepTheirBytesAndFillTheRest) {
  UHandle handle = lvhost::NewBlock(LVTypeUInt8, 2, "ab");
  ASSERT_EQ(Resize(&handle, 5), 0);
  std::vector<unsigned char> bytes = BlockBytes(handle, 5, 1);
  EXPECT_EQ(lvhost::DimSize(handle), 2) << "the caller writes the new count";
  // The text starts at byte 4, behind the count.
  EXPECT_EQ(bytes[4], 'a');
  EXPECT_EQ(bytes[5], 'b');
  // Bytes 6 to 8 are the three new elements. The fill value is not zero, so code that expects
  // cleared memory shows itself.
  for (size_t i = 6; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0xA5) << "byte " << i;

  UHandle fresh = nullptr;
  ASSERT_EQ(Resize(&fresh, 2, LVTypeFloat64), 0);
  // In a new block even the four count bytes carry the fill, so all 20 bytes are checked.
  for (unsigned char byte : BlockBytes(fresh, 2, 8)) EXPECT_EQ(byte, 0xA5);
  lvhost::Free(fresh);
  lvhost::Free(handle);
}

TEST_F(HostTest, RejectsBadArgumentsAndChangesNothing) {
  UHandle handle = lvhost::NewBlock(LVTypeUInt8, 1, "z");
  void* block = *handle;
  EXPECT_EQ(Resize(&handle, 4, LVTypeUInt8, 2), 1);  // more than one dimension
  EXPECT_EQ(Resize(&handle, -1), 1);
  EXPECT_EQ(Resize(&handle, 4, 4), 1);  // no such type code
  EXPECT_EQ(Resize(nullptr, 4), 1);
  EXPECT_EQ(*handle, block);
  // A block of bytes has the layout of a string, a count and then the characters, so ReadString
  // can check both at once.
  EXPECT_EQ(lvhost::ReadString(reinterpret_cast<LStr**>(handle)), "z");
  // Rejected calls are logged too, one entry for each of the four above.
  EXPECT_EQ(lvhost::Calls().size(), 4u);
  lvhost::Free(handle);
}

// A block whose size does not fit the address space is memory the host cannot give:
// LabVIEW's memory-full code, and the handle as it was.
TEST_F(HostTest, RefusesBlocksLargerThanTheAddressSpace) {
  struct Case {
    int32_t typeCode;
    int32_t count;
  };
  // With 32-bit sizes, 0x20000000 * 8 and 0x40000000 * 4 are exactly 2^32 and would wrap to 0.
  // 0x7FFFFFFF * 2 is 0xFFFFFFFE, which still fits, but the four count bytes push it over.
  const Case cases[] = {{LVTypeFloat64, 0x20000000}, {LVTypeFloat64, 0x7FFFFFFF},
                        {LVTypeInt32, 0x40000000}, {LVTypeInt16, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.typeCode) + ", count " + std::to_string(c.count));
    UHandle none = nullptr;
    EXPECT_EQ(Resize(&none, c.count, c.typeCode), 2);
    EXPECT_EQ(none, nullptr);

    // The same request is repeated on an existing block, which must keep its address and content.
    UHandle handle = lvhost::NewBlock(LVTypeUInt8, 1, "z");
    void* block = *handle;
    EXPECT_EQ(Resize(&handle, c.count, c.typeCode), 2);
    EXPECT_EQ(*handle, block);
    EXPECT_EQ(lvhost::ReadString(reinterpret_cast<LStr**>(handle)), "z");
    lvhost::Free(handle);
  }
}

}  // namespace
