/*
 * Drives AddressCache through TestEntry, a subclass that resolves or fails as told and logs each
 * virtual call made on it. UpdateAll walks the process-wide chain from the newest entry, calls
 * UpdateAddress on each and stores the result as its validity, while failing entries add their
 * names to a shared failure list that RetrieveFailureList turns into text. Because the entries of
 * a test write to one Log, the order of calls can be compared as a list of strings. Chain and list
 * outlive a test, so the fixture checks for leftovers, and the state at load is examined in a new
 * process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AddressCache.h"
#include "FreshProcess.h"

namespace {

using testing_support::ExpectInFreshProcess;

typedef std::vector<std::string> Log;

// An entry that resolves as told, fails under its name, and logs what the chain does to it.
class TestEntry : public AddressCache {
 public:
  // The entry keeps a reference to the log, not a copy, so the log must outlive it. The fixture's
  // log does, since the entries are locals of the test body.
  TestEntry(std::string name, bool resolves, Log& log)
      : name_(std::move(name)), resolves_(resolves), log_(log) {}

  void SetResolves(bool resolves) { resolves_ = resolves; }

  // A failing entry reports its own name before it returns false. The returned value is what the
  // pass then hands to SetValidState, so "update B" is followed by "invalid B".
  bool UpdateAddress() override {
    log_.push_back("update " + name_);
    if (!resolves_) UpdateFailureList(name_.c_str());
    return resolves_;
  }

 protected:
  // Logs first, then forwards to the base, which holds the state that Valid() reads. Without the
  // forward the log would look right while Valid() stayed unchanged.
  void SetValidState(bool state) override {
    log_.push_back((state ? "valid " : "invalid ") + name_);
    AddressCache::SetValidState(state);
  }

 private:
  std::string name_;
  bool resolves_;
  Log& log_;
};

// The chain refers to entries by address, so they are held by pointer: when the vector grows it
// moves the pointers and the entries stay where they are.
typedef std::vector<std::unique_ptr<TestEntry>> Entries;

// Entries that fail under the given names, made oldest last so that UpdateAll, which
// walks newest first, reports them in the order given.
Entries FailingEntries(const std::vector<std::string>& names, Log& log) {
  Entries entries;
  // For {"A", "B"} this makes B and then A, so A heads the chain, fails first, and the text reads
  // "A\nB\n".
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    entries.push_back(std::make_unique<TestEntry>(*name, false, log));
  }
  return entries;
}

// Uses an error-free cluster of its own, because a cluster holding an error yields an empty text
// even when the list has names.
std::string FailureText() {
  ErrorCluster noError;
  return AddressCache::RetrieveFailureList(&noError).CStr();
}

// The chain and the failure list are process-wide: every test starts with no live entry
// and an empty list.
class AddressCacheTest : public ::testing::Test {
 protected:
  // A live entry ends the set-up here and the test body is skipped. InvalidateAll then empties the
  // failure list, which keeps its names after the entries that reported them are gone.
  void SetUp() override {
    ASSERT_EQ(AddressCache::ChainStart, nullptr) << "an earlier test left an entry alive";
    AddressCache::InvalidateAll();
  }
  // Runs after the test body, when its local entries are already destroyed, so a chain that is not
  // empty means an entry did not unlink itself.
  void TearDown() override { EXPECT_EQ(AddressCache::ChainStart, nullptr); }

  Log log;
  ErrorCluster noError;
  ErrorCluster anError{true, 5002, "no controller"};
};

// A plain TEST, since the fixture's SetUp calls InvalidateAll and would clear the very state to be
// examined. The lambda captures nothing because ExpectInFreshProcess takes an ordinary function
// pointer.
TEST(AddressCacheAsLoaded, TheFailureListIsEmpty) {
  ExpectInFreshProcess([] {
    EXPECT_EQ(AddressCache::ChainStart, nullptr);
    EXPECT_EQ(AddressCache::FailureCounter, 0);
    for (const TString& name : AddressCache::FailureList) EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(FailureText(), "");
  });
}

TEST_F(AddressCacheTest, NewEntryIsNotValid) {
  TestEntry entry("coil", true, log);
  EXPECT_FALSE(entry.Valid());
  // While a base constructor runs, virtual calls resolve to the base's version, so the override in
  // TestEntry cannot log anything yet.
  EXPECT_TRUE(log.empty()) << "the constructor sets the base's state, not the derived one's";
}

TEST_F(AddressCacheTest, UpdateAllResolvesNewestFirstAndStartsEachPassAfresh) {
  TestEntry oldest("A", true, log);
  TestEntry middle("B", false, log);
  TestEntry newest("C", true, log);

  AddressCache::UpdateAll();
  EXPECT_EQ(log, (Log{"update C", "valid C", "update B", "invalid B", "update A", "valid A"}));
  EXPECT_TRUE(oldest.Valid());
  EXPECT_FALSE(middle.Valid());
  EXPECT_TRUE(newest.Valid());
  EXPECT_EQ(FailureText(), "B\n");

  // Validity follows only at the next pass. That pass must begin with an empty list, or the "B" of
  // the first pass would still be reported.
  middle.SetResolves(true);
  AddressCache::UpdateAll(&noError);
  EXPECT_TRUE(middle.Valid());
  EXPECT_EQ(AddressCache::FailureCounter, 0);
  EXPECT_EQ(FailureText(), "");
}

TEST_F(AddressCacheTest, InvalidateAllClearsEveryEntryNewestFirstAndTheList) {
  Entries failing =
      FailingEntries({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}, log);
  // Made last, so it heads the chain and comes first in the expected log, ahead of the twelve
  // failing entries.
  TestEntry resolving("resolving", true, log);
  AddressCache::UpdateAll();
  ASSERT_EQ(AddressCache::FailureCounter, 12);
  ASSERT_TRUE(resolving.Valid());

  log.clear();
  AddressCache::InvalidateAll(&noError);
  // The expected log has no "update" lines: invalidating does not resolve again, and it also
  // reaches entries that were already invalid.
  Log expected = {"invalid resolving"};
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}) {
    expected.push_back(std::string("invalid ") + name);
  }
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(resolving.Valid());
  EXPECT_EQ(AddressCache::FailureCounter, 0);
  // Looks at the slots themselves, since a counter of 0 could hide names left in them.
  for (const TString& name : AddressCache::FailureList) EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(FailureText(), "");
}

TEST_F(AddressCacheTest, AnErrorInTheClusterStopsEveryPassAndLeavesTheList) {
  TestEntry resolving("A", true, log);
  TestEntry failing("B", false, log);
  AddressCache::UpdateAll();
  log.clear();

  AddressCache::UpdateAll(&anError);
  AddressCache::InvalidateAll(&anError);
  // The empty std::string makes this a comparison of contents, not of pointers. The list itself
  // survives the refused read, as the later FailureText() shows.
  EXPECT_EQ(AddressCache::RetrieveFailureList(&anError).CStr(), std::string());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(resolving.Valid());
  EXPECT_EQ(AddressCache::FailureCounter, 1);
  EXPECT_EQ(FailureText(), "B\n");

  EXPECT_TRUE(anError.Status());
  EXPECT_EQ(anError.Code(), 5002);
  EXPECT_STREQ(anError.Source().CStr(), "no controller");
}

TEST_F(AddressCacheTest, UpdateAllWithoutEntriesOnlyClearsTheList) {
  {
    // The inner block destroys both entries before the list is read, so the reported names must
    // not depend on the entries still being alive.
    Entries entries = FailingEntries({"A", "B"}, log);
    AddressCache::UpdateAll();
  }
  ASSERT_EQ(FailureText(), "A\nB\n");
  AddressCache::UpdateAll();
  EXPECT_EQ(AddressCache::FailureCounter, 0);
  EXPECT_EQ(FailureText(), "");
}

// A derived class that hands in no name at all gets an empty one, not a crashed process.
TEST_F(AddressCacheTest, AMissingNameCountsAsAnEmptyOne) {
  class NamelessEntry : public AddressCache {
    bool UpdateAddress() override {
      UpdateFailureList(nullptr);
      return false;
    }
  };
  NamelessEntry first;
  NamelessEntry second;
  AddressCache::UpdateAll();
  // Two null names count once, because the second matches the empty name already listed.
  EXPECT_EQ(AddressCache::FailureCounter, 1);
  EXPECT_EQ(FailureText(), "");
}

struct FailureCase {
  const char* what;
  std::vector<std::string> names;  // in the order they fail
  const char* text;
  long counter;
};

void PrintTo(const FailureCase& failureCase, std::ostream* out) { *out << failureCase.what; }

// The same ten names as kTenNames, in the form the failure text gives them; the two must be
// changed together.
const char kTenLines[] = "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\n";
const std::vector<std::string> kTenNames = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};

std::vector<std::string> TenNamesAnd(std::vector<std::string> more) {
  std::vector<std::string> names = kTenNames;
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

class FailureListTest : public AddressCacheTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureListTest, ListsEachNameOnceAndCountsWhatItCannotList) {
  const FailureCase& c = GetParam();
  Entries entries = FailingEntries(c.names, log);
  AddressCache::UpdateAll();
  EXPECT_EQ(FailureText(), c.text);
  EXPECT_EQ(AddressCache::FailureCounter, c.counter);
  for (auto& entry : entries) EXPECT_FALSE(entry->Valid());
}

// In "twelve", ten names fill the list and K and L raise the counter to 12, which adds the "..."
// line. In "listed repeat" the second A matches a listed name, so the counter stays at 10 and no
// "..." appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureListTest,
    ::testing::Values(
        FailureCase{"one name", {"Coil"}, "Coil\n", 1},
        FailureCase{"repeated name", {"Coil", "Coil"}, "Coil\n", 1},
        FailureCase{"names differ by case", {"Coil", "COIL"}, "Coil\nCOIL\n", 2},
        FailureCase{"exactly ten", kTenNames, kTenLines, 10},
        FailureCase{"twelve", TenNamesAnd({"K", "L"}), "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\n...\n", 12},
        // Beyond ten only listed names are recognised, so an unlisted one counts each time.
        FailureCase{"unlisted repeat", TenNamesAnd({"K", "K"}),
                    "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\n...\n", 12},
        FailureCase{"listed repeat", TenNamesAnd({"A"}), kTenLines, 10},
        FailureCase{"only empty names", {"", "", ""}, "", 1},
        FailureCase{"empty name among others", {"", "B"}, "\nB\n", 2}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      std::string name = info.param.what;
      // GoogleTest accepts only letters, digits and underscores in these names, so "exactly ten"
      // becomes "exactly_ten". The labels must also differ from each other.
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// Construction order 0, 1, 2 makes the chain 2, 1, 0; after each destruction UpdateAll
// must walk exactly the survivors, newest first.
TEST_F(AddressCacheTest, ChainHoldsTheSurvivorsInOrderInEveryOrderOfDestruction) {
  // next_permutation stops after the last sorted order, so starting from the sorted one visits all
  // six.
  std::vector<int> order = {0, 1, 2};
  do {
    SCOPED_TRACE(::testing::Message()
                 << "destroyed in the order " << order[0] << order[1] << order[2]);
    Entries entries;
    for (int i = 0; i < 3; ++i)
      entries.push_back(std::make_unique<TestEntry>(std::to_string(i), true, log));

    for (int doomed : order) {
      // reset() leaves a null slot instead of shortening the vector, so an index keeps naming the
      // same entry. After 1 is destroyed first, the expected log is "update 2", "update 0".
      entries[doomed].reset();
      Log expected;
      for (int i = 2; i >= 0; --i) {
        if (entries[i]) expected.push_back("update " + std::to_string(i));
      }
      log.clear();
      AddressCache::UpdateAll();
      // Keeps only the "update" lines: rfind with position 0 matches at the start of the line
      // alone, so "valid 2" is dropped.
      log.erase(
          std::remove_if(log.begin(), log.end(),
                         [](const std::string& line) { return line.rfind("update", 0) != 0; }),
          log.end());
      EXPECT_EQ(log, expected);
    }
    EXPECT_EQ(AddressCache::ChainStart, nullptr);
  } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
