/*
 * Drives an ErrorCluster through recording, resetting, copying and exchange with LabVIEW, checking
 * status, code, message and fatal code along the way. The tests pin down a ranking: an error
 * replaces a warning but not an earlier error, and a fatal code stops both. For the exchange, the
 * fixture holds one LabVIEW cluster; a test fills it, reads it into an ErrorCluster or lets LVErr
 * write over it, then inspects the result through lvhost.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ErrorCluster.h"
#include "HostFixture.h"
#include "LVHost.h"
#include "ValuePrinters.h"

namespace {

std::string Message(const ErrorCluster& error) { return testing_support::TextOf(error.Source()); }

// The cluster's own message text, not a copy. Source() copies, so the text is found
// through the exported layout (fields in order: status, code, message, fatal code).
const char* OwnMessageText(const ErrorCluster& error) {
  // The text pointer is read by position, so the order and types of these fields must follow the
  // real string class, starting with its vtable pointer.
  struct TextLayout {
    void* vtable;
    const char* text;
    unsigned int length;
  };
  struct ClusterLayout {
    void* vtable;
    bool status;
    long code;
    TextLayout source;
    long fatalCode;
  };
  // Only the total size is compared, so a reordering of equally sized fields must be carried over
  // here by hand.
  static_assert(sizeof(ClusterLayout) == sizeof(ErrorCluster), "the exported layout");
  ClusterLayout layout;
  // A bytewise copy runs no copy constructor, so the pointer in it still aims at the buffer of
  // error itself. It is good only until that message changes.
  std::memcpy(static_cast<void*>(&layout), static_cast<const void*>(&error), sizeof layout);
  return layout.source.text;
}

// LabVIEW's cluster as handed in, freed again at the end of the test.
class ErrorClusterTest : public testing_support::HostFixture {
 protected:
  void TearDown() override {
    lvhost::FreeCluster(cluster_);
    HostFixture::TearDown();
  }

  // Each call frees the previous cluster and refills the same member, so a reference from an
  // earlier call then shows the new contents.
  LV_ErrorCluster& Cluster(bool status, int32_t code, const std::string& source) {
    lvhost::FreeCluster(cluster_);
    cluster_ = lvhost::NewCluster(status, code, source);
    return cluster_;
  }

  // The null source lets TearDown run unchanged after tests that never call Cluster().
  LV_ErrorCluster cluster_{0, 0, nullptr};
};

// --- recording ------------------------------------------------------------------------

TEST_F(ErrorClusterTest, StartsClean) {
  ErrorCluster error;
  EXPECT_FALSE(error.Status());
  EXPECT_FALSE(error.FatalStatus());
  EXPECT_EQ(error.Code(), 0);
  EXPECT_EQ(error.FatalCode(), 0);
  EXPECT_EQ(Message(error), "");
}

TEST_F(ErrorClusterTest, FirstErrorWins) {
  ErrorCluster error;
  error.SetError(5, "a");
  error.SetError(6, "b");
  EXPECT_TRUE(error.Status());
  EXPECT_EQ(error.Code(), 5);
  EXPECT_EQ(Message(error), "a");
}

TEST_F(ErrorClusterTest, WarningsGiveWayToErrors) {
  ErrorCluster error;
  error.SetWarning(1, "w");
  EXPECT_FALSE(error.Status());
  EXPECT_EQ(error.Code(), 1);
  EXPECT_EQ(Message(error), "w");

  error.SetWarning(3, "later %s", "warning");
  EXPECT_FALSE(error.Status());
  EXPECT_EQ(error.Code(), 3);
  EXPECT_EQ(Message(error), "later warning");

  // Rank decides, not the number: code 2 replaces the warning's 3 because it comes as an error.
  error.SetError(2, "e");
  EXPECT_TRUE(error.Status());
  EXPECT_EQ(error.Code(), 2);
  EXPECT_EQ(Message(error), "e");

  error.SetWarning(4, "ignored");
  EXPECT_TRUE(error.Status());
  EXPECT_EQ(error.Code(), 2);
  EXPECT_EQ(Message(error), "e");
}

TEST_F(ErrorClusterTest, FormatsTheMessage) {
  ErrorCluster error;
  error.SetError(15, "Controller Does Not Support '%s' (%d)", "DebugTools", 3);
  EXPECT_EQ(Message(error), "Controller Does Not Support 'DebugTools' (3)");

  // A message argument may point into this very cluster's message.
  ErrorCluster warned;
  // The new text must be formatted completely before the old buffer is released or overwritten, or
  // the %s argument would read freed or changed memory.
  warned.SetWarning(1, "first");
  const char* own = OwnMessageText(warned);
  ASSERT_STREQ(own, "first");
  warned.SetWarning(2, "%s, second", own);
  EXPECT_EQ(Message(warned), "first, second");
  // The pointer is fetched again because the last call may have moved the text. Skipping the 7
  // characters of "first, " leaves "second".
  warned.SetError(3, "%s; %s", OwnMessageText(warned) + 7, OwnMessageText(warned));
  EXPECT_EQ(Message(warned), "second; first, second");

  ErrorCluster longer;
  // A message is cut at 65536 characters, so 4464 of the 70000 are dropped.
  longer.SetError(1, "%s", std::string(70000, 'm').c_str());
  EXPECT_EQ(longer.Source().Length(), 65536u);
}

TEST_F(ErrorClusterTest, FatalCodeStaysAndStopsErrors) {
  ErrorCluster error;
  // SetFatal returns the code it was given, even when an earlier one is kept: the second call
  // returns 8 while 7 stays stored.
  EXPECT_EQ(error.SetFatal(7), 7);
  EXPECT_EQ(error.SetFatal(8), 8);
  EXPECT_EQ(error.FatalCode(), 7);
  EXPECT_TRUE(error.Status());
  EXPECT_TRUE(error.FatalStatus());

  error.SetError(3, "dropped");
  error.SetWarning(4, "dropped too");
  EXPECT_EQ(error.Code(), 0);
  EXPECT_EQ(Message(error), "");

  // Neither reset removes the fatal code, and Status() stays true as long as it is there.
  error.ResetStatus();
  error.ResetAll();
  EXPECT_EQ(error.FatalCode(), 7);
  EXPECT_TRUE(error.Status());
}

TEST_F(ErrorClusterTest, ResetsClearWhatTheySay) {
  ErrorCluster error;
  error.SetError(9, "kept");
  // ResetStatus lowers only the status; code 9 and its text remain, which is the state of a
  // warning.
  error.ResetStatus();
  EXPECT_FALSE(error.Status());
  EXPECT_EQ(error.Code(), 9);
  EXPECT_EQ(Message(error), "kept");

  error.SetError(10, "replaces");  // the old error now counts as a warning
  EXPECT_TRUE(error.Status());
  EXPECT_EQ(error.Code(), 10);

  error.ResetAll();
  EXPECT_FALSE(error.Status());
  EXPECT_EQ(error.Code(), 0);
  EXPECT_EQ(Message(error), "");
}

// --- construction and assignment ------------------------------------------------------

TEST_F(ErrorClusterTest, CopiesAllFourFields) {
  ErrorCluster given(true, 12, "from caller");
  EXPECT_TRUE(given.Status());
  EXPECT_EQ(given.Code(), 12);
  EXPECT_EQ(Message(given), "from caller");
  EXPECT_EQ(given.FatalCode(), 0);

  // A fatal code is held beside the ordinary error, so code 12 and its message survive it and are
  // copied along.
  given.SetFatal(2);
  ErrorCluster copy(given);
  EXPECT_EQ(copy.Code(), 12);
  EXPECT_EQ(Message(copy), "from caller");
  EXPECT_EQ(copy.FatalCode(), 2);

  // Assignment is the one way to replace a fatal code.
  copy = ErrorCluster(false, 1, "warning");
  EXPECT_EQ(copy.FatalCode(), 0);
  EXPECT_FALSE(copy.Status());
  EXPECT_EQ(copy.Code(), 1);
  EXPECT_EQ(Message(copy), "warning");

  // Going through a reference keeps compilers from warning about self-assignment, which must not
  // lose the message.
  ErrorCluster& self = given;
  given = self;
  EXPECT_EQ(given.FatalCode(), 2);
  EXPECT_EQ(Message(given), "from caller");
}

TEST_F(ErrorClusterTest, ReadsLabVIEWsCluster) {
  ErrorCluster error(&Cluster(false, 42, "a warning"));
  EXPECT_FALSE(error.Status());
  EXPECT_EQ(error.Code(), 42);
  EXPECT_EQ(Message(error), "a warning");
  EXPECT_EQ(error.FatalCode(), 0);

  LV_ErrorCluster& two = Cluster(true, -5, "");
  // A nonzero status other than 1 reads as true and is written back as 1.
  two.status = 2;
  ErrorCluster fromTwo(&two);
  EXPECT_TRUE(fromTwo.Status());
  EXPECT_EQ(fromTwo.Code(), -5);
  EXPECT_EQ(fromTwo.LVErr(&two), 0);
  EXPECT_EQ(two.status, 1);
}

TEST_F(ErrorClusterTest, NullClusterOrSourceReadsAsNoMessage) {
  // The cast selects the constructor that takes a LabVIEW cluster.
  ErrorCluster none(static_cast<const LV_ErrorCluster*>(nullptr));
  EXPECT_FALSE(none.Status());
  EXPECT_EQ(none.Code(), 0);
  EXPECT_EQ(Message(none), "");

  LV_ErrorCluster noSource{1, 8, nullptr};
  ErrorCluster error(&noSource);
  EXPECT_TRUE(error.Status());
  EXPECT_EQ(error.Code(), 8);
  EXPECT_EQ(Message(error), "");
}

// --- writing back to LabVIEW ----------------------------------------------------------

TEST_F(ErrorClusterTest, LVErrWritesEachState) {
  struct Case {
    const char* what;
    ErrorCluster error;
    uint8_t status;
    int32_t code;
    const char* source;
  };
  ErrorCluster warning;
  warning.SetWarning(3, "careful");
  ErrorCluster failure;
  failure.SetError(-1236, "no device %d", 7);
  const Case cases[] = {
      {"no error", ErrorCluster(), 0, 0, ""},
      {"warning", warning, 0, 3, "careful"},
      {"error", failure, 1, -1236, "no device 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a set status, code 99 and a longer text, so a field that LVErr failed
    // to write would show, even for "no error".
    LV_ErrorCluster& out = Cluster(true, 99, "old message from LabVIEW");
    // LVErr can record a fatal code in its object, so it runs on a copy of the const case.
    ErrorCluster error = c.error;
    EXPECT_EQ(error.LVErr(&out), 0);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(int32_t(out.code), c.code);
    EXPECT_EQ(lvhost::ReadString(out.source), c.source);
  }
}

TEST_F(ErrorClusterTest, LVErrMakesTheSourceHandleWhenMissing) {
  // The handle that LVErr creates lands in the fixture's member, so TearDown frees it.
  cluster_ = LV_ErrorCluster{0, 0, nullptr};
  ErrorCluster error(true, 5, "made");
  EXPECT_EQ(error.LVErr(&cluster_), 0);
  ASSERT_NE(static_cast<LStr**>(cluster_.source), nullptr);
  EXPECT_EQ(lvhost::ReadString(cluster_.source), "made");
  EXPECT_EQ(cluster_.status, 1);
}

TEST_F(ErrorClusterTest, LVErrWithAFatalCodeLeavesLabVIEWsClusterAlone) {
  LV_ErrorCluster& out = Cluster(true, 99, "untouched");
  // Comparing the handle as well as its text shows that the string was not replaced by an equal
  // one.
  LStr** source = out.source;
  ErrorCluster error;
  error.SetFatal(2);
  EXPECT_EQ(error.LVErr(&out), 2);
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(int32_t(out.code), 99);
  EXPECT_EQ(static_cast<LStr**>(out.source), source);
  EXPECT_EQ(lvhost::ReadString(out.source), "untouched");
  EXPECT_TRUE(lvhost::Calls().empty());
}

TEST_F(ErrorClusterTest, LVErrReturnsTheCodeOfAFailedMessageWrite) {
  LV_ErrorCluster& out = Cluster(false, 0, "old");
  LStr** source = out.source;
  ErrorCluster error(true, 14, "a message longer than the old one");
  // The longer text needs the handle resized. The forced failure yields 2, which LVErr returns and
  // keeps as the fatal code.
  lvhost::FailResize(1, 2);
  EXPECT_EQ(error.LVErr(&out), 2);
  // Status and code were written before the message failed.
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(int32_t(out.code), 14);
  EXPECT_EQ(static_cast<LStr**>(out.source), source);
  EXPECT_EQ(lvhost::ReadString(out.source), "old");
  EXPECT_EQ(error.FatalCode(), 2);

  // From now on the cluster is left alone.
  out.code = 1;
  // The 1 is a marker: a second write would put 14 back.
  EXPECT_EQ(error.LVErr(&out), 2);
  EXPECT_EQ(int32_t(out.code), 1);
}

}  // namespace
