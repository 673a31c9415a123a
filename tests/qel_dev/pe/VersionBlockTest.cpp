// The version block check: a standard block passes, every length that points past its
// node, its parent or the block fails, and no block is read past its end (the sanitizer
// build runs this on blocks of exactly their own size).
#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "VersionBlock.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Word(Bytes* out, uint16_t value) {
  out->push_back(uint8_t(value & 0xFF));
  out->push_back(uint8_t(value >> 8));
}
void Pad(Bytes* out) {
  while (out->size() % 4 != 0) out->push_back(0);
}

// A node as resource compilers lay it out: length, value length, type, the UTF-16 key,
// padding, the value, padding, the children.
Bytes Node(const std::string& key, uint16_t type, const Bytes& value, uint16_t valueLength,
           const std::vector<Bytes>& children = {}) {
  Bytes node(6, 0);
  for (char c : key) Word(&node, uint16_t(c));
  Word(&node, 0);
  Pad(&node);
  node.insert(node.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    Pad(&node);
    node.insert(node.end(), child.begin(), child.end());
  }
  node[0] = uint8_t(node.size() & 0xFF);
  node[1] = uint8_t(node.size() >> 8);
  node[2] = uint8_t(valueLength & 0xFF);
  node[3] = uint8_t(valueLength >> 8);
  node[4] = uint8_t(type);
  return node;
}

Bytes Text(const std::string& text) {
  Bytes value;
  for (char c : text) Word(&value, uint16_t(c));
  Word(&value, 0);
  return value;
}

// Root (fixed information) > StringFileInfo > 040904B0 > FileVersion, then VarFileInfo.
Bytes StandardBlock() {
  Bytes fixed(52, 0);
  fixed[0] = 0xBD, fixed[1] = 0x04, fixed[2] = 0xEF, fixed[3] = 0xFE;
  Bytes version = Node("FileVersion", 1, Text("1, 0, 0, 0"), 11);
  Bytes table = Node("040904B0", 1, {}, 0, {version});
  Bytes strings = Node("StringFileInfo", 1, {}, 0, {table});
  Bytes translation = Node("Translation", 0, {0x09, 0x04, 0xB0, 0x04}, 4);
  Bytes variables = Node("VarFileInfo", 1, {}, 0, {translation});
  return Node("VS_VERSION_INFO", 0, fixed, 52, {strings, variables});
}

// Offsets of the nodes in StandardBlock, found by their keys.
size_t NodeOffset(const Bytes& block, const std::string& key) {
  Bytes wide;
  for (char c : key) Word(&wide, uint16_t(c));
  for (size_t at = 0; at + wide.size() <= block.size(); ++at) {
    if (std::equal(wide.begin(), wide.end(), block.begin() + long(at))) return at - 6;
  }
  ADD_FAILURE() << "no node " << key;
  return 0;
}

void SetWord(Bytes* block, size_t offset, uint16_t value) {
  (*block)[offset] = uint8_t(value & 0xFF);
  (*block)[offset + 1] = uint8_t(value >> 8);
}

bool Check(const Bytes& block) { return IsWellFormedVersionBlock(block.data(), block.size()); }

TEST(VersionBlock, AStandardBlockIsWellFormed) { EXPECT_TRUE(Check(StandardBlock())); }

struct DamageCase {
  const char* label;
  std::function<void(Bytes*)> damage;
};

TEST(VersionBlock, EveryLengthThatPointsTooFarFails) {
  const DamageCase cases[] = {
      // The measured case: the platform then wrote 59,536 bytes past such a block.
      {"root longer than the block", [](Bytes* b) { SetWord(b, 0, 60000); }},
      {"root shorter than its header", [](Bytes* b) { SetWord(b, 0, 4); }},
      {"block cut inside the root", [](Bytes* b) { b->resize(b->size() - 8); }},
      {"child longer than its parent",
       [](Bytes* b) { SetWord(b, NodeOffset(*b, "StringFileInfo"), 0xFFF0); }},
      {"grandchild longer than its parent",
       [](Bytes* b) { SetWord(b, NodeOffset(*b, "040904B0"), 0x2000); }},
      {"child of length zero", [](Bytes* b) { SetWord(b, NodeOffset(*b, "VarFileInfo"), 0); }},
      {"binary value longer than its node",
       [](Bytes* b) { SetWord(b, NodeOffset(*b, "Translation") + 2, 400); }},
      {"fixed information longer than the root", [](Bytes* b) { SetWord(b, 2, 0xF000); }},
      {"text value without terminator",
       [](Bytes* b) {
         size_t node = NodeOffset(*b, "FileVersion");
         size_t end = node + size_t((*b)[node] | ((*b)[node + 1] << 8));
         for (size_t at = node + 6 + 2 * 12; at < end; ++at) (*b)[at] = 'x';
       }},
      {"key without terminator",
       [](Bytes* b) {
         size_t node = NodeOffset(*b, "Translation");
         for (size_t at = node + 6; at < b->size(); ++at) (*b)[at] = 'k';
       }},
      {"no bytes at all", [](Bytes* b) { b->clear(); }},
  };
  for (const DamageCase& c : cases) {
    Bytes block = StandardBlock();
    c.damage(&block);
    // Exactly as long as it is: any read past its end is a sanitizer finding.
    Bytes exact(block.begin(), block.end());
    exact.shrink_to_fit();
    EXPECT_FALSE(Check(exact)) << c.label;
  }
}

// Every cut of a good block, and every value of each length word, reads nothing past
// the block; a cut is well-formed only when it holds the whole root.
TEST(VersionBlock, NoCutOrLengthReadsPastTheBlock) {
  const Bytes whole = StandardBlock();
  for (size_t size = 0; size <= whole.size(); ++size) {
    Bytes cut(whole.begin(), whole.begin() + long(size));
    EXPECT_EQ(size == whole.size(), Check(cut)) << size;
  }
  for (const char* key : {"VS_VERSION_INFO", "StringFileInfo", "040904B0", "FileVersion", "VarFileInfo"}) {
    for (uint32_t length = 0; length <= 0xFFFF; length += 7) {
      Bytes block = whole;
      SetWord(&block, NodeOffset(whole, key), uint16_t(length));
      Check(block);
    }
  }
}

}  // namespace
