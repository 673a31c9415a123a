// The documents of the exported table shapes, byte for byte as the writer wrote them
// before it assembled combinations from the bytes of the one before: 100 combinations
// against the committed files in golden/, 10^3 and 10^4 against their FNV-1a hashes
// and lengths. Each through the module's own block and through blocks so small that
// combinations span several of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "TableShapes.h"
#include "TableViews.h"
#include "VectorDocument.h"

namespace {

using vecxml_testing::ShapeKind;
using vecxml_testing::ShapeOf;
using vecxml_testing::TableShape;
using vecxml_testing::TableViews;

// Joins the blocks in the order they arrive, so documents written with different block sizes can
// be compared directly.
class KeepingSink : public ByteSink {
 public:
  bool Write(const char* data, size_t size) override {
    bytes_.append(data, size);
    return true;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  // The bytes must be unsigned: a negative char would be sign-extended and flip the upper bits of
  // the hash too. The product wraps modulo 2^64, as FNV-1a requires.
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string Golden(const char* file) {
  const std::string path = std::string(VECXML_GOLDEN_DIR) + "/" + file;
  // Binary mode keeps the CR LF pairs, which a text-mode read on Windows would turn into single
  // line feeds.
  std::FILE* in = std::fopen(path.c_str(), "rb");
  // A document starts with <root>, so this text equals none and the comparison fails.
  if (in == nullptr) return "<" + path + " missing>";
  std::string bytes;
  char block[65536];
  for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.append(block, got);
  std::fclose(in);
  return bytes;
}

std::string Written(const TableShape& shape, size_t blockSize) {
  TableViews views(shape.values, shape.names, shape.order, shape.trailer);
  KeepingSink sink;
  // A failed write is recorded without stopping the test; the caller still compares the bytes that
  // arrived.
  EXPECT_TRUE(WriteVectorTable(views.Table(), sink, blockSize));
  return sink.Bytes();
}

struct ShapeDocuments {
  ShapeKind kind;
  const char* golden;  // 100 combinations
  size_t thousandSize;
  uint64_t thousandHash;
  size_t tenThousandSize;
  uint64_t tenThousandHash;
};

// Rows of two only come near the powers of ten: exponents 2, 3 and 4 give 2^7, 2^10 and 2^13
// combinations. Its 645137 bytes are thus 1024 combinations of 630 bytes and 17 for the root
// lines.
const ShapeDocuments kShapes[] = {
    {ShapeKind::kRowsOfTen, "rows-of-ten.xml", 207317, 0xd26c3356b82248bc, 2694017, 0xdfbaabb878d9348e},
    {ShapeKind::kSingleValuesLast, "single-value-rows-last.xml", 449317, 0x2237e5c3643f4f58,
     4494017, 0x9f9fc306d59370d6},
    {ShapeKind::kSingleValuesAnywhere, "single-value-rows-anywhere.xml", 447317, 0x6eca653dd8ff89ba,
     5684017, 0x26f907fcd895ac92},
    {ShapeKind::kManyRows, "rows-of-two.xml", 645137, 0x28fb03bb418e4d0e, 6684689, 0x87802b624705c5ae},
    {ShapeKind::kLongNames, "long-names.xml", 543317, 0x565993141058a0bc, 7174017, 0x493f07ef542ac34e},
    {ShapeKind::kTrailer, "trailer.xml", 243317, 0x8978dd97fbe3d150, 3054017, 0x57861e6ccb2efc26},
    {ShapeKind::kOrderReversed, "order-reversed.xml", 207317, 0x10d336984f6d307c, 2694017,
     0x258373f123e084c6},
};

// GoogleTest finds this by the argument's namespace and shows the file name instead of the
// struct's raw bytes.
void PrintTo(const ShapeDocuments& shape, std::ostream* out) { *out << shape.golden; }

class ShapeDocumentTest : public testing::TestWithParam<ShapeDocuments> {};

TEST_P(ShapeDocumentTest, HundredCombinationsAreTheCommittedFile) {
  const std::string expected = Golden(GetParam().golden);
  // Even two short elements with their vector tags take more than 64 bytes, so at that size every
  // combination crosses a block boundary. Comparing inside EXPECT_TRUE keeps a failure from
  // printing both documents.
  for (size_t blockSize : {size_t(64), size_t(4096), kDocumentBufferSize})
    EXPECT_TRUE(Written(ShapeOf(GetParam().kind, 2), blockSize) == expected) << "block size " << blockSize;
}

TEST_P(ShapeDocumentTest, LargerDocumentsKeepTheirHashes) {
  for (size_t blockSize : {size_t(4096), kDocumentBufferSize}) {
    const std::string thousand = Written(ShapeOf(GetParam().kind, 3), blockSize);
    EXPECT_EQ(thousand.size(), GetParam().thousandSize) << "block size " << blockSize;
    EXPECT_EQ(Fnv1a(thousand), GetParam().thousandHash) << "block size " << blockSize;
  }
  const std::string tenThousand = Written(ShapeOf(GetParam().kind, 4), kDocumentBufferSize);
  EXPECT_EQ(tenThousand.size(), GetParam().tenThousandSize);
  EXPECT_EQ(Fnv1a(tenThousand), GetParam().tenThousandHash);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeDocumentTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeDocuments>& info) {
                           std::string name = info.param.golden;
                           // Test names may hold only letters, digits and underscores:
                           // "rows-of-ten.xml" loses its last four characters and becomes
                           // "rows_of_ten". Each golden name therefore needs a three-letter
                           // extension and must stay unique.
                           name.resize(name.size() - 4);
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
