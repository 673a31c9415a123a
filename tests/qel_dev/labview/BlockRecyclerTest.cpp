// The recycler of freed blocks on its own: what it hands back and when, its bounds, the
// flush, and many threads at once. In the sanitizer build a block handed out twice, or
// one that a flush does not free, is caught as well (the leak check runs at exit).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "BlockRecycler.h"
#include "Thread.h"

#include <malloc.h>

namespace {

using heapblock::BlockRecycler;
using heapblock::RecyclerBounds;

constexpr size_t kMiB = size_t(1) << 20;

size_t UsableSize(void* block) {
#if defined(_WIN32)
  return _msize(block);
#else
  return malloc_usable_size(block);
#endif
}

RecyclerBounds Bounds(int slots, size_t bytes, bool small = true, bool medium = true) {
  RecyclerBounds bounds;
  bounds.largeSlots = slots;
  bounds.largeBytes = bytes;
  bounds.small = small;
  bounds.medium = medium;
  return bounds;
}

constexpr size_t kShortMost = 64 * 65 / 2;  // one block of each short size
// One block of each medium class at its largest: 96 + 128 + 192 + ... + 12 Ki + 16 Ki.
constexpr size_t kMediumMost = 57120;

// A block the recycler is offered; freed here when it does not take it.
void Offer(BlockRecycler& recycler, size_t bytes) {
  void* block = std::malloc(bytes);
  if (!recycler.Keep(block, bytes)) std::free(block);
}

TEST(BlockRecycler, HandsBackAHeldBlockOfTheSizeAskedFor) {
  struct Case {
    const char* what;
    size_t kept;
    size_t asked;
    bool handed;
  };
  const Case cases[] = {
      {"a short block of the same size", 26, 26, true},
      {"a short block of another size", 26, 27, false},
      {"the longest short block", BlockRecycler::kSmallUpTo, BlockRecycler::kSmallUpTo, true},
      {"a large block of the same size", 8 * kMiB, 8 * kMiB, true},
      {"a large block an eighth larger", 9 * kMiB, 8 * kMiB, true},
      {"a large block more than an eighth larger", 9 * kMiB + 1, 8 * kMiB, false},
      {"a large block that is smaller", 8 * kMiB, 8 * kMiB + 1, false},
      {"a medium block of the same size", 1025, 1025, true},
      {"a medium block of another size in its class", 1025, 1100, false},
      {"the longest medium block", BlockRecycler::kMediumUpTo, BlockRecycler::kMediumUpTo, true},
      {"a block between medium and large", 20000, 20000, false},
      {"the smallest large block", BlockRecycler::kLargeFrom, BlockRecycler::kLargeFrom, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockRecycler recycler(Bounds(4, 32 * kMiB));
    void* block = std::malloc(c.kept);
    const bool kept = recycler.Keep(block, c.kept);
    void* handed = recycler.Take(c.asked);
    EXPECT_EQ(handed != nullptr, c.handed);
    if (handed != nullptr) {
      // The caller sees exactly the length it asked for, never the larger block.
      EXPECT_EQ(UsableSize(handed), c.asked);
      std::free(handed);
    } else if (!kept) {
      std::free(block);
    }
    EXPECT_EQ(recycler.Held().blocks, handed != nullptr || !kept ? 0 : 1);
  }
}

TEST(BlockRecycler, KeepsTheNewestLargeBlocksWithinItsSlotsAndBytes) {
  BlockRecycler recycler(Bounds(4, 32 * kMiB));
  // Five blocks for four slots: the oldest (1 MiB) goes back to the heap.
  for (size_t mib = 1; mib <= 5; ++mib) Offer(recycler, mib * kMiB);
  EXPECT_EQ(recycler.Held().blocks, 4);
  EXPECT_EQ(recycler.Held().bytes, (2 + 3 + 4 + 5) * kMiB);
  EXPECT_EQ(recycler.Take(1 * kMiB), nullptr);

  // 20 MiB more fits once the oldest (2 MiB) goes: 3 + 4 + 5 + 20 = 32.
  Offer(recycler, 20 * kMiB);
  EXPECT_EQ(recycler.Held().bytes, (3 + 4 + 5 + 20) * kMiB);
  EXPECT_LE(recycler.Held().bytes, 32 * kMiB);
  void* newest = recycler.Take(20 * kMiB);
  ASSERT_NE(newest, nullptr);
  std::free(newest);

  // A block over the whole bound is never held, and leaves the others alone.
  void* huge = std::malloc(33 * kMiB);
  EXPECT_FALSE(recycler.Keep(huge, 33 * kMiB));
  std::free(huge);
  EXPECT_EQ(recycler.Held().bytes, (3 + 4 + 5) * kMiB);
  EXPECT_LE(recycler.Held().bytes, recycler.MostHeld());
}

TEST(BlockRecycler, HoldsOneShortBlockOfEachSize) {
  BlockRecycler recycler(Bounds(4, 32 * kMiB));
  Offer(recycler, 17);
  Offer(recycler, 17);
  Offer(recycler, 1);
  EXPECT_EQ(recycler.Held().blocks, 2);
  EXPECT_EQ(recycler.Held().bytes, 18u);
  EXPECT_EQ(recycler.MostHeld(), 32 * kMiB + kShortMost + kMediumMost);
}

// Two classes an octave: 1025 and 1100 bytes share (1 Ki, 1.5 Ki], 2000 bytes is in
// (1.5 Ki, 2 Ki]. A held block goes only to a request of its own size.
TEST(BlockRecycler, HoldsOneMediumBlockOfEachClass) {
  BlockRecycler recycler(Bounds(4, 32 * kMiB));
  for (size_t bytes : {1025, 1025, 1100, 2000, 8192}) Offer(recycler, bytes);
  EXPECT_EQ(recycler.Held().blocks, 3);
  EXPECT_EQ(recycler.Held().bytes, 1025u + 2000 + 8192);
  EXPECT_EQ(recycler.Take(1100), nullptr);
  void* block = recycler.Take(1025);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(UsableSize(block), 1025u);
  std::free(block);
  EXPECT_EQ(recycler.Held().bytes, 2000u + 8192);
}

TEST(BlockRecycler, SwitchedOffKindsHoldNothing) {
  BlockRecycler noLarge(Bounds(0, 32 * kMiB));
  BlockRecycler noSmall(Bounds(4, 32 * kMiB, false, false));
  Offer(noLarge, kMiB);
  Offer(noSmall, 26);
  Offer(noSmall, 4096);
  EXPECT_EQ(noLarge.Held().blocks, 0);
  EXPECT_EQ(noSmall.Held().blocks, 0);
  EXPECT_EQ(noSmall.MostHeld(), 32 * kMiB);
}

TEST(BlockRecycler, FlushGivesEveryBlockBack) {
  BlockRecycler recycler(Bounds(4, 32 * kMiB));
  Offer(recycler, 2 * kMiB);
  Offer(recycler, 40);
  Offer(recycler, 4096);
  recycler.Flush();
  EXPECT_EQ(recycler.Held().bytes, 0u);
  EXPECT_EQ(recycler.Held().blocks, 0);
  EXPECT_EQ(recycler.Take(2 * kMiB), nullptr);
  EXPECT_EQ(recycler.Take(40), nullptr);
  EXPECT_EQ(recycler.Take(4096), nullptr);
  // Destroyed with blocks held: they go back too (the leak check of the sanitizer build).
  Offer(recycler, 3 * kMiB);
}

// Threads take and give back blocks of a few shared sizes; each marks a block it holds
// with its own number and checks the mark before giving it back, so a block handed to two
// threads at once shows. The bound holds throughout.
TEST(BlockRecycler, ManyThreadsNeverShareABlockAndStayWithinTheBound) {
  BlockRecycler recycler(Bounds(4, 3 * kMiB));
  const size_t sizes[] = {24, 64, 1025, 4096, 256 * 1024, 512 * 1024, kMiB};
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::vector<int> failures(kThreads, 0);
  std::vector<qel::Thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const size_t bytes = sizes[size_t(round * 7 + t) % (sizeof sizes / sizeof sizes[0])];
        void* block = recycler.Take(bytes);
        if (block == nullptr) block = std::malloc(bytes);
        unsigned char* mark = static_cast<unsigned char*>(block);
        std::memset(mark, t, 16);
        std::memset(mark + bytes - 16, t, 16);
        qel::Thread::LetOthersRun();
        for (size_t i = 0; i < 16; ++i)
          if (mark[i] != t || mark[bytes - 16 + i] != t) ++failures[size_t(t)];
        if (recycler.Held().bytes > recycler.MostHeld()) ++failures[size_t(t)];
        if (!recycler.Keep(block, bytes)) std::free(block);
      }
    });
  }
  for (qel::Thread& thread : threads) thread.Join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
  EXPECT_LE(recycler.Held().bytes, recycler.MostHeld());
}

}  // namespace
