// The report channel's tag, against the published SipHash-2-4 vectors: a tag that the
// parent and child compute alike but wrongly would still pass every round trip.
#include <gtest/gtest.h>

#include "ChildChannel.h"

namespace {

using station::channel_detail::SipHash24;

TEST(ChildChannelTag, IsSipHash24AsPublished) {
  const uint64_t key[2] = {0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};
  unsigned char message[64];
  for (int i = 0; i < 64; ++i) message[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(SipHash24(key, message, 0), 0x726FDB47DD0E0E31ull);
  EXPECT_EQ(SipHash24(key, message, 15), 0xA129CA6149BE45E5ull);  // the paper's worked example
  EXPECT_EQ(SipHash24(key, message, 8), 0x93F5F5799A932462ull);   // a whole word, then the length
  EXPECT_EQ(SipHash24(key, message, 63), 0x958A324CEB064572ull);
}

}  // namespace
