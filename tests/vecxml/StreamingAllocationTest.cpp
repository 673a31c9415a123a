// The writer streams: once the first block reaches the sink, nothing more is allocated,
// however many combinations follow; and no text is copied whole, however long it is.
// Counted by this executable's own operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "DocumentCases.h"
#include "TableViews.h"
#include "VectorDocument.h"

// The replacement pairs malloc with free on purpose; GCC cannot see that new and
// delete below are one pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<size_t> allocations{0};
std::atomic<size_t> allocatedBytes{0};
}  // namespace

void* operator new(size_t size) {
  ++allocations;
  allocatedBytes += size;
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

// A value of 4 MiB at a position whose row stands still, one with line feeds at the
// position that turns, and a trailer as long: what the writer allocates stays near its
// block, far below one copy of any of them.
TEST(StreamingAllocation, LongTextsAreNeverCopied) {
  const std::string huge(4u << 20, 'v');
  const std::string withLines = std::string(2u << 20, 'l') + "\n" + std::string(2u << 20, 'm');
  vecxml_testing::TableViews views({{huge, "s"}, {"a", withLines}}, {"slow", "fast"}, {0, 1},
                                   withLines);
  CountingSink sink;
  const size_t before = allocatedBytes;
  ASSERT_TRUE(WriteVectorTable(views.Table(), sink, 4096));
  EXPECT_LT(allocatedBytes - before, size_t(64) << 10);

  auto written = [](const std::string& text) { return text.size() + size_t(std::count(text.begin(), text.end(), '\n')); };
  auto element = [&](const std::string& name, const std::string& value) {
    return 16 + name.size() + 7 + written(value) + 27;
  };
  size_t expected = 8 + 9;  // <root>, </root>
  for (const std::string& slow : {huge, std::string("s")})
    for (const std::string& fast : {std::string("a"), withLines})
      expected += 10 + element("slow", slow) + element("fast", fast) + written(withLines) + 11;
  EXPECT_EQ(sink.bytes_, expected);
}

}  // namespace
