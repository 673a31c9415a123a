// IsWellFormedVersionBlock: each node, from the root down, against the bytes it may use.
#include "VersionBlock.h"

#include <stdint.h>

namespace {

// wLength, wValueLength, wType: the three words before every node's key.
constexpr size_t HeaderSize = 6;
constexpr uint16_t TextValue = 1;  // wValueLength counts 16-bit characters
// The standard layout nests four deep (root, StringFileInfo, table, string).
constexpr int MaxDepth = 8;

size_t Align4(size_t offset) { return (offset + 3) & ~size_t(3); }

class BlockReader {
 public:
  explicit BlockReader(const unsigned char* block) : block_(block) {}

  // The node at offset, which must end by limit; its children likewise, by its own end.
  bool NodeFits(size_t offset, size_t limit, int depth) const {
    if (depth > MaxDepth || offset > limit || limit - offset < HeaderSize) return false;
    const size_t length = U16(offset);
    if (length < HeaderSize || length > limit - offset) return false;
    const size_t end = offset + length;
    size_t keyEnd = 0;
    if (!FindTerminator(offset + HeaderSize, end, &keyEnd)) return false;
    const size_t value = Align4(keyEnd);
    const size_t valueLength = U16(offset + 2);
    size_t next = value;
    if (valueLength > 0) {
      if (U16(offset + 4) == TextValue) {
        size_t textEnd = 0;
        if (value >= end || !FindTerminator(value, end, &textEnd)) return false;
        next = textEnd;
      } else {
        if (value > end || valueLength > end - value) return false;
        next = value + valueLength;
      }
    }
    for (size_t child = Align4(next); child < end;) {
      if (!NodeFits(child, end, depth + 1)) return false;
      child = Align4(child + U16(child));
    }
    return true;
  }

 private:
  uint16_t U16(size_t offset) const {
    return uint16_t(block_[offset] | (block_[offset + 1] << 8));
  }

  // The first 16-bit zero from start (on a 2-byte step) that ends by end; *after is the
  // offset behind it.
  bool FindTerminator(size_t start, size_t end, size_t* after) const {
    for (size_t at = start; at + 2 <= end; at += 2) {
      if (U16(at) == 0) {
        *after = at + 2;
        return true;
      }
    }
    return false;
  }

  const unsigned char* block_;
};

}  // namespace

bool IsWellFormedVersionBlock(const unsigned char* block, size_t size) {
  return block != nullptr && BlockReader(block).NodeFits(0, size, 0);
}
