// The block one export leaves to the next: handed out again for its own size only, one
// held at most, and every block whole (the sanitizer build sees each block's end).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SpareBlock.h"

namespace {

// Writes every byte of the lease, so that a block shorter than asked shows.
char* Filled(const SpareBlock::Lease& lease, size_t bytes) {
  std::memset(lease.Data(), 'x', bytes);
  return lease.Data();
}

TEST(SpareBlock, ABlockGivenBackServesTheNextRequestOfItsSizeOnly) {
  SpareBlock spare;
  char* first;
  { SpareBlock::Lease lease(spare, 4096); first = Filled(lease, 4096); }
  {
    SpareBlock::Lease again(spare, 4096);
    EXPECT_EQ(Filled(again, 4096), first) << "the held block of the size asked for";
  }
  // Larger and smaller requests each get a block of their own size, which is then held.
  for (size_t bytes : {8192u, 1000u, 1u}) {
    char* made;
    { SpareBlock::Lease lease(spare, bytes); made = Filled(lease, bytes); }
    SpareBlock::Lease again(spare, bytes);
    EXPECT_EQ(Filled(again, bytes), made) << bytes << " bytes";
  }
  SpareBlock::Lease none(spare, 0);
  Filled(none, 1);
}

TEST(SpareBlock, LeasesAtOnceHaveBlocksOfTheirOwnAndOneIsHeldAfter) {
  SpareBlock spare;
  std::vector<char*> blocks;
  {
    SpareBlock::Lease a(spare, 512), b(spare, 512), c(spare, 512);
    blocks = {Filled(a, 512), Filled(b, 512), Filled(c, 512)};
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_NE(blocks[1], blocks[2]);
    EXPECT_NE(blocks[0], blocks[2]);
  }  // c, b, a go in that order: c is held, b and a go back to the heap
  SpareBlock::Lease next(spare, 512);
  EXPECT_EQ(Filled(next, 512), blocks[2]);
}

}  // namespace
