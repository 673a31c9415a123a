// The document writer on its own: exact bytes through blocks of every size, a sink that
// fails, and the order check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DocumentBuffer.h"
#include "DocumentCases.h"
#include "FileSink.h"
#include "TableViews.h"
#include "TemporaryFile.h"
#include "VectorDocument.h"

namespace {

using vecxml_testing::DocumentCase;
using vecxml_testing::LargeTable;
using vecxml_testing::TableViews;

// Keeps what it is given; refuses every block from the failAt-th on (0: never).
class MemorySink : public ByteSink {
 public:
  explicit MemorySink(int failAt = 0) : failAt_(failAt) {}
  // A refused block is counted but its bytes are not kept, so Writes() shows whether anything was
  // sent again after a refusal.
  bool Write(const char* data, size_t size) override {
    ++writes_;
    if (failAt_ != 0 && writes_ >= failAt_) return false;
    bytes_.append(data, size);
    return true;
  }
  const std::string& Bytes() const { return bytes_; }
  int Writes() const { return writes_; }

 private:
  int failAt_;
  int writes_ = 0;
  std::string bytes_;
};

class DocumentCaseTest : public testing::TestWithParam<DocumentCase> {};

// Block sizes from one byte (every piece spills) to the module's own.
TEST_P(DocumentCaseTest, GivesTheExactDocumentWhateverTheBlockSize) {
  TableViews views(GetParam());
  for (size_t blockSize : {size_t(1), size_t(7), size_t(64), kDocumentBufferSize}) {
    MemorySink sink;
    EXPECT_TRUE(WriteVectorTable(views.Table(), sink, blockSize));
    EXPECT_EQ(sink.Bytes(), GetParam().document) << "block size " << blockSize;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentCaseTest, testing::ValuesIn(vecxml_testing::DocumentCases()),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                           // GoogleTest makes this part of the test's name, so each case name must
                           // be unique and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST(VectorDocument, LongDocumentReachesTheSinkInFullBlocks) {
  LargeTable large;
  TableViews views(large.values, large.names, large.order, large.trailer);
  const size_t blockSize = 4096;
  MemorySink sink;
  ASSERT_TRUE(WriteVectorTable(views.Table(), sink, blockSize));
  const std::string expected = large.Document();
  EXPECT_EQ(sink.Bytes(), expected);
  // The division rounds up: 10000 bytes would need (10000 + 4095) / 4096 = 3 writes. Sending
  // blocks before they are full would raise the count.
  EXPECT_EQ(size_t(sink.Writes()), (expected.size() + blockSize - 1) / blockSize);
}

TEST(VectorDocument, StopsAtTheFirstRefusedBlock) {
  LargeTable large;
  TableViews views(large.values, large.names, large.order, large.trailer);
  MemorySink sink(3);
  EXPECT_FALSE(WriteVectorTable(views.Table(), sink, 256));
  EXPECT_EQ(sink.Writes(), 3) << "nothing is sent after a refused block";
  // Blocks one and two were taken and the third refused, so exactly the first 512 bytes of the
  // document remain.
  EXPECT_EQ(sink.Bytes(), large.Document().substr(0, 2 * 256));
}

TEST(DocumentBuffer, PieceLongerThanTheBlockGoesThroughInBlocks) {
  MemorySink sink;
  char block[4];
  DocumentBuffer buffer(sink, block, sizeof block);
  buffer.Append("ab", 2);
  buffer.Append("cdefghijk", 9);
  // The block fills as "abcd" and then "efgh", and both have been sent by now; "ijk" waits for
  // Flush, which makes the third write.
  EXPECT_EQ(sink.Writes(), 2);
  EXPECT_TRUE(buffer.Flush());
  EXPECT_EQ(sink.Bytes(), "abcdefghijk");
  EXPECT_EQ(sink.Writes(), 3);
  EXPECT_TRUE(buffer.Flush()) << "an empty block is not sent";
  EXPECT_EQ(sink.Writes(), 3);
}

TEST(DocumentBuffer, PiecesOfEveryShortLengthArriveIntact) {
  std::string pattern;
  for (int i = 0; i < 48; ++i) pattern += char('A' + i % 26 + (i / 26) * 6);
  MemorySink sink;
  std::string expected;
  {
    // The pieces add up to 0 + 1 + ... + 48 = 1176 bytes, so they all fit in this block and need
    // no write before Flush.
    std::vector<char> block(4096);
    DocumentBuffer buffer(sink, block.data(), block.size());
    for (size_t length = 0; length <= pattern.size(); ++length) {
      buffer.Append(pattern.data(), length);
      expected.append(pattern, 0, length);
    }
    EXPECT_TRUE(buffer.Flush());
  }
  EXPECT_EQ(sink.Bytes(), expected);
}

TEST(DocumentBuffer, AfterARefusalNothingMoreIsSent) {
  MemorySink sink(1);
  char block[4];
  DocumentBuffer buffer(sink, block, sizeof block);
  // Eight bytes need two blocks of four, but the first is refused. The count of 1 below shows that
  // neither the rest, nor the later Append, nor Flush reaches the sink again.
  buffer.Append("abcdefgh", 8);
  EXPECT_TRUE(buffer.Failed());
  buffer.Append("ijkl", 4);
  EXPECT_FALSE(buffer.Flush());
  EXPECT_EQ(sink.Writes(), 1);
  EXPECT_EQ(sink.Bytes(), "");
}

struct OrderCase {
  const char* name;
  size_t rows;
  std::vector<int32_t> order;
  // Index of the first position that has no usable row, or -1 for a sound order. With 3 rows and
  // order {0, 1} it is 2, just past the entries present.
  int badPosition;
};

TEST(TableView, FirstBadOrderPositionFindsMissingAndForeignRows) {
  const OrderCase cases[] = {
      {"sound", 3, {2, 0, 1}, -1},
      {"repeated rows are allowed", 2, {1, 1}, -1},
      {"no rows need no order", 0, {}, -1},
      {"entries past the rows are not looked at", 1, {0, -5}, -1},
      {"too short", 3, {0, 1}, 2},
      {"empty for rows", 2, {}, 0},
      {"negative", 2, {0, -1}, 1},
      {"one past the last row", 2, {2, 0}, 0},
  };
  for (const OrderCase& c : cases) {
    TableView table;
    table.rows.resize(c.rows);
    table.order = c.order;
    EXPECT_EQ(FirstBadOrderPosition(table), c.badPosition) << c.name;
  }
}

// The stream sink on a real file and on one whose every write fails.
TEST(FileSink, WritesBlocksAndReportsAFailedWrite) {
  std::FILE* file = testing_support::NewTemporaryFile();
  ASSERT_NE(file, nullptr);
  {
    FileSink sink(file);
    EXPECT_TRUE(sink.Write("line\r\n", 6));
    EXPECT_TRUE(sink.Write("x", 1));
  }
  // A stream must be repositioned or flushed between writing and reading, and rewind does so while
  // going back to the start. The sink is gone by now but must have left the stream open, since the
  // test closes it itself.
  std::rewind(file);
  char read[16] = {};
  EXPECT_EQ(std::fread(read, 1, sizeof read, file), 7u);
  EXPECT_EQ(std::string(read, 7), "line\r\nx");
  std::fclose(file);

#if defined(_WIN32)
  // Under Wine, drive Z: stands by default for the Unix root, so this path reaches the same device
  // as the other branch.
  const char* full = "Z:\\dev\\full";
#else
  const char* full = "/dev/full";
#endif
  std::FILE* device = std::fopen(full, "wb");
  ASSERT_NE(device, nullptr);
  FileSink failing(device);
  // Three bytes would normally fit in a stream's own buffer and seem written, so a false here
  // requires the sink to bring them to the device within the call.
  EXPECT_FALSE(failing.Write("abc", 3));
  EXPECT_TRUE(std::ferror(device));
  std::fclose(device);
}

}  // namespace
