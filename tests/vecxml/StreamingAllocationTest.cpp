// The writer streams: once the first block reaches the sink, nothing more is allocated,
// however many combinations follow. Counted by this executable's own operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "DocumentCases.h"
#include "TableViews.h"
#include "VectorDocument.h"

namespace {
std::atomic<size_t> allocations{0};
}  // namespace

void* operator new(size_t size) {
  ++allocations;
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

// Notes the allocation count at its first and its last block; keeps nothing.
class CountingSink : public ByteSink {
 public:
  bool Write(const char*, size_t size) override {
    if (blocks_++ == 0) atFirst_ = allocations;
    atLast_ = allocations;
    bytes_ += size;
    return true;
  }
  size_t blocks_ = 0, bytes_ = 0, atFirst_ = 0, atLast_ = 0;
};

TEST(StreamingAllocation, NoAllocationFromTheFirstBlockToTheLast) {
  vecxml_testing::LargeTable large;
  vecxml_testing::TableViews views(large.values, large.names, large.order, large.trailer);
  CountingSink sink;
  ASSERT_TRUE(WriteVectorTable(views.Table(), sink, 512));
  ASSERT_EQ(sink.bytes_, large.Document().size());
  ASSERT_GT(sink.blocks_, 1000u);
  EXPECT_EQ(sink.atLast_, sink.atFirst_) << "allocated while streaming 8000 combinations";
}

}  // namespace
