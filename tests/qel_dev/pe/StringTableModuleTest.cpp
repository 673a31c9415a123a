// The resource-only module that qelstation writes as qel_dev.rsc, read back as plain
// data: headers a loader accepts, and the string table where qel_dev looks for it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PeFile.h"
#include "StringTableModule.h"

namespace {

// The entries of a resource directory at offset (counted from the section's start).
std::map<uint32_t, uint32_t> Entries(const PeFile& image, uint64_t section, uint32_t offset) {
  std::map<uint32_t, uint32_t> entries;
  const uint32_t count = image.U16(section + offset + 12) + image.U16(section + offset + 14);
  for (uint32_t i = 0; i < count; ++i) {
    entries[image.U32(section + offset + 16 + 8 * i)] = image.U32(section + offset + 20 + 8 * i);
  }
  return entries;
}

TEST(StringTableModule, IsAModuleWithTheStringsInTheirBlocks) {
  const std::map<unsigned, std::u16string> strings = {
      {1, u"Released\\"}, {2, u""}, {17, u"x"}, {100, u"Local\\"}, {101, std::u16string(300, u'm')}};
  const PeFile image(pe::StringTableModule(strings));
  ASSERT_EQ(image.fault(), PeFile::Fault::None);
  EXPECT_EQ(image.Machine(), 0x014C);
  EXPECT_FALSE(image.Is64Bit());
  EXPECT_NE(image.Characteristics() & 0x2000, 0) << "a DLL";
  EXPECT_EQ(image.DirectoryAddress(0), 0u) << "no exports";
  EXPECT_EQ(image.DirectoryAddress(1), 0u) << "no imports";

  PeSpan section = {0, 0};
  ASSERT_TRUE(image.FileSpan(image.DirectoryAddress(2), PeFile::Lookup::FirstWithBytes, &section));
  const std::map<uint32_t, uint32_t> types = Entries(image, section.offset, 0);
  ASSERT_EQ(types.size(), 1u);
  ASSERT_EQ(types.count(6), 1u) << "the string type";
  // Blocks of sixteen: 1 and 2 in block 1, 17 in block 2, 100 and 101 in block 7; the
  // empty string is left out.
  const std::map<uint32_t, uint32_t> blocks = Entries(image, section.offset, types.at(6) & 0x7FFFFFFF);
  EXPECT_EQ(blocks.size(), 3u);
  for (uint32_t block : {1u, 2u, 7u}) EXPECT_EQ(blocks.count(block), 1u) << block;

  const std::map<uint32_t, uint32_t> languages = Entries(image, section.offset, blocks.at(7) & 0x7FFFFFFF);
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(languages.begin()->first, 0u) << "language neutral";
  const uint32_t entry = languages.begin()->second;
  PeSpan data = {0, 0};
  ASSERT_TRUE(image.FileSpan(image.U32(section.offset + entry), PeFile::Lookup::FirstWithBytes, &data));
  // Strings 96 to 111: 100 is the fifth, 101 the sixth, every other one empty.
  uint64_t at = data.offset;
  for (int index = 0; index < 4; ++index, at += 2) EXPECT_EQ(image.U16(at), 0u) << index;
  ASSERT_EQ(image.U16(at), 6u);
  EXPECT_EQ(image.U16(at + 2), u'L');
  at += 2 + 12;
  EXPECT_EQ(image.U16(at), 300u);
  EXPECT_EQ(image.U32(section.offset + entry + 4), 2u * 16 + 2 * (6 + 300)) << "the block's size";
}

}  // namespace
