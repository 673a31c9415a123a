// Memory the value classes cannot get ends the process on purpose, with a message that
// names the size asked for: nothing is thrown (each module has its own unwinder, so an
// exception would end the caller anyway, and with no word of why). Sizes are computed in
// 64 bits, so one that wraps on a 32-bit target is refused instead of allocated short.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ExitCodes.h"
#include "TArray.h"
#include "TArrayArray.h"
#include "TStringArray.h"

namespace {

struct Case {
  const char* what;
  std::function<void()> run;
  const char* bytes;  // the size the message names
};

TEST(OutOfMemoryDeathTest, EndsTheProcessNamingTheSize) {
  const Case cases[] = {
      // 0x20000001 doubles: the byte count wraps to 8 in 32 bits.
      {"doubles", [] { TFloat64Array a(0x20000001); }, "4294967304"},
      {"string pointers", [] { TStringArray a(0x40000001); }, "4294967300"},
      {"row pointers", [] { TInt32ArrayArray a(0x40000001); }, "4294967300"},
      // 2^30 bytes inserted into itself: 2^31 elements, more than the signed size holds.
      {"self-insert past the size",
       [] {
         TInt8Array a(0x40000000);
         a.Insert(a, 0);
       },
       "2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(qel::kExitOutOfMemory),
                std::string("qel_dev: out of memory: ") + c.bytes + " bytes requested");
  }
}

}  // namespace
