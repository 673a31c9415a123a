/*
 * Checks TString from construction and editing through formatting and trimming to LabVIEW handles
 * and stream input. Results are mostly compared through TextOf, which gives the full content
 * including bytes behind a NUL, and strings with such bytes are made with FromBytes. Comparison,
 * case changes, reversal and substrings end at the first NUL, whereas trimming and the handle
 * conversions work on the full length. The handle tests own what they create in lvhost and free it
 * themselves, after checking the text, the logged calls or the ErrorCluster, whose fatal code
 * blocks further writes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ErrorCluster.h"
#include "HostFixture.h"
#include "LVHost.h"
#include "TString.h"
#include "ValuePrinters.h"

namespace {

using testing_support::TextOf;

// Goes through a LabVIEW handle because construction from a char pointer ends at the first NUL,
// while the handle constructor takes the whole counted block. The handle is freed before the
// string is returned, so the string must hold its own copy.
TString FromBytes(const std::string& bytes) {
  LStr** handle = lvhost::NewString(bytes);
  TString s(handle);
  lvhost::Free(handle);
  return s;
}

using TStringTest = testing_support::HostFixture;

// --- construction, copies, concatenation --------------------------------------------

TEST_F(TStringTest, EmptyFormsAreEqual) {
  TString byDefault;
  TString fromEmptyText("");
  EXPECT_EQ(byDefault.Length(), 0u);
  EXPECT_EQ(fromEmptyText.Length(), 0u);
  EXPECT_TRUE(byDefault.IsEmpty());
  EXPECT_TRUE(fromEmptyText.IsEmpty());
  EXPECT_STREQ(byDefault.CStr(), "");
  EXPECT_STREQ(static_cast<const char*>(fromEmptyText), "");
  EXPECT_TRUE(byDefault == fromEmptyText);
  EXPECT_FALSE(byDefault < fromEmptyText);
  EXPECT_FALSE(fromEmptyText < byDefault);
}

TEST_F(TStringTest, CountedConstructionStopsAtTheShorter) {
  EXPECT_EQ(TextOf(TString("abcdef", 3)), "abc");
  // The count is an upper limit, not a length: 5 with two characters of text gives length 2, so
  // nothing behind the terminator is taken.
  TString whole("ab", 5);
  EXPECT_EQ(TextOf(whole), "ab");
  EXPECT_EQ(whole.Length(), 2u);
  EXPECT_TRUE(TString("abc", 0).IsEmpty());
  // The count is unsigned: a huge one still stops at the NUL.
  EXPECT_EQ(TextOf(TString("xyz", 0xFFFFFFFFu)), "xyz");
}

TEST_F(TStringTest, CopiesAreDeep) {
  TString original("abc");
  TString copy(original);
  // MakeUpper edits the buffer in place, so a buffer shared between copy and original would show
  // the change in both.
  copy.MakeUpper();
  EXPECT_EQ(TextOf(original), "abc");
  EXPECT_EQ(TextOf(copy), "ABC");
  EXPECT_NE(copy.CStr(), original.CStr());

  TString assigned;
  assigned = original;
  assigned.MakeReverse();
  EXPECT_EQ(TextOf(original), "abc");
  EXPECT_EQ(TextOf(assigned), "cba");

  TString& self = original;
  original = self;
  EXPECT_EQ(TextOf(original), "abc");
  assigned = "longer text";
  EXPECT_EQ(TextOf(assigned), "longer text");
  assigned = "";
  EXPECT_TRUE(assigned.IsEmpty());
}

TEST_F(TStringTest, ConcatenationLeavesOperandsAlone) {
  TString left("ab");
  TString right("cd");
  EXPECT_EQ(TextOf(left + right), "abcd");
  EXPECT_EQ(TextOf(left + "xyz"), "abxyz");
  EXPECT_EQ(TextOf("xyz" + right), "xyzcd");
  EXPECT_EQ(TextOf(TString() + TString()), "");
  EXPECT_EQ(TextOf(left), "ab");
  EXPECT_EQ(TextOf(right), "cd");

  TString grown;
  grown += "ab";
  grown += right;
  grown += "";
  EXPECT_EQ(TextOf(grown), "abcd");
  EXPECT_EQ(grown.Length(), 4u);
}

TEST_F(TStringTest, SelfReferencingEdits) {
  TString doubled("abc");
  doubled += doubled;
  EXPECT_EQ(TextOf(doubled), "abcabc");

  TString shifted("abcdef");
  // The source lies inside the buffer that the assignment replaces, so it has to be copied before
  // the old text is overwritten or freed.
  shifted = shifted.CStr() + 2;
  EXPECT_EQ(TextOf(shifted), "cdef");

  TString appendedTail("abc");
  // The tail "bc" has to be measured before the append overwrites the terminator it ends at.
  appendedTail += appendedTail.CStr() + 1;
  EXPECT_EQ(TextOf(appendedTail), "abcbc");

  TString exclaimed("hello");
  exclaimed.Format("%s!", exclaimed.CStr());
  EXPECT_EQ(TextOf(exclaimed), "hello!");

  // The block grows with realloc and may move; a source inside it must be read right.
  // Small blocks made between the steps keep the heap from growing it in place.
  TString grown("ab");
  std::string model = "ab";
  std::vector<TString> blockers;
  int moves = 0;
  // Each round doubles the string, then appends it again from offset round: 2 characters become 4
  // and then 8 in round 0, then 16 and 31 in round 1. The model does the same with std::string,
  // where substr makes a separate copy first.
  for (int round = 0; round < 12; ++round) {
    const char* before = grown.CStr();
    grown += grown;
    model += model;
    blockers.push_back(TString("x"));
    grown += grown.CStr() + round;
    model += model.substr(size_t(round));
    blockers.push_back(TString("yz"));
    ASSERT_EQ(TextOf(grown), model) << "round " << round;
    // The old pointer is only compared, not read. The count is tested after the loop, since the
    // rounds would prove little if the block had stayed where it was.
    if (grown.CStr() != before) ++moves;
  }
  EXPECT_GT(moves, 0) << "the block never moved";

  // Beyond the first buffer size every attempt reads the old text again.
  TString twice(std::string(1500, 'q').c_str());
  twice.Format("%s|%s", twice.CStr(), twice.CStr());
  EXPECT_EQ(TextOf(twice), std::string(1500, 'q') + "|" + std::string(1500, 'q'));
}

// --- comparison, case, substrings -----------------------------------------------------

TEST_F(TStringTest, ComparesUnsignedBytesUpToTheFirstNul) {
  struct Case {
    TString a, b;
    int order;  // sign of a compared with b
  };
  const Case cases[] = {
      {"b", "a", 1},
      {"a", "ab", -1},
      {"B", "a", -1},
      {"\xC8", "\x64", 1},  // 200 against 100
      {"abc", "abc", 0},
      {"abcx", "abcy", -1},  // the first difference decides, however far in
      {"abc\xF0", "abc\x10", 1},
      {"", "a", -1},
      {FromBytes(std::string("ab\0c", 4)), "ab", 0},  // equal whatever their lengths
  };
  // The sign alone fixes all six operators: for -1, the operators !=, < and <= must hold and ==, >
  // and >= must not. This catches operators that disagree with each other.
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + TextOf(c.a) + "' against '" + TextOf(c.b) + "'");
    EXPECT_EQ(c.a == c.b, c.order == 0);
    EXPECT_EQ(c.a != c.b, c.order != 0);
    EXPECT_EQ(c.a < c.b, c.order < 0);
    EXPECT_EQ(c.a <= c.b, c.order <= 0);
    EXPECT_EQ(c.a > c.b, c.order > 0);
    EXPECT_EQ(c.a >= c.b, c.order >= 0);
  }
}

TEST_F(TStringTest, CaseAndReversalChangeOnlyWhatTheySay) {
  // The characters [, ` and { are direct neighbours of the letter ranges in ASCII, so a range test
  // that is off by one would change them. The byte 0xE4 is outside ASCII and has to stay as it is
  // in both directions.
  TString s("aBz09[`\xE4{");
  s.MakeUpper();
  EXPECT_EQ(TextOf(s), "ABZ09[`\xE4{");
  s.MakeLower();
  EXPECT_EQ(TextOf(s), "abz09[`\xE4{");
  s.MakeReverse();
  EXPECT_EQ(TextOf(s), "{\xE4`[90zba");
  EXPECT_EQ(s.Length(), 9u);

  TString one("x");
  one.MakeReverse();
  EXPECT_EQ(TextOf(one), "x");
  TString none;
  none.MakeReverse();
  none.MakeUpper();
  EXPECT_TRUE(none.IsEmpty());
}

// Only the LabVIEW conversions and trimming see past the first NUL; editing in place
// keeps the bytes behind it as they were.
TEST_F(TStringTest, TextEndsAtTheFirstNulForCaseReversalAndSubstrings) {
  struct Case {
    const char* what;
    std::string bytes;
    std::function<TString(TString&)> apply;  // the result, or the edited string itself
    std::string expected;                    // every byte of that
  };
  // With "ab" and two NULs, reversing all four bytes would put the NULs in front and make the text
  // empty; only the two letters trade places. Right(1) likewise counts back from the first NUL and
  // gives "b", and Mid(3, 1) starts behind the NUL, where no text is left.
  const Case cases[] = {
      {"MakeReverse", std::string("ab\0\0", 4), [](TString& s) { s.MakeReverse(); return s; },
       std::string("ba\0\0", 4)},
      {"MakeUpper", std::string("a\0b", 3), [](TString& s) { s.MakeUpper(); return s; },
       std::string("A\0b", 3)},
      {"MakeLower", std::string("A\0B", 3), [](TString& s) { s.MakeLower(); return s; },
       std::string("a\0B", 3)},
      {"Right(1)", std::string("ab\0\0", 4), [](TString& s) { return s.Right(1); }, "b"},
      {"Right(3)", std::string("ab\0\0", 4), [](TString& s) { return s.Right(3); }, "ab"},
      {"Mid(1, 5)", std::string("ab\0cd", 5), [](TString& s) { return s.Mid(1, 5); }, "b"},
      {"Mid(3, 1)", std::string("ab\0cd", 5), [](TString& s) { return s.Mid(3, 1); }, ""},
      {"Left(4)", std::string("ab\0cd", 5), [](TString& s) { return s.Left(4); }, "ab"},
  };
  for (const Case& c : cases) {
    TString s = FromBytes(c.bytes);
    EXPECT_EQ(TextOf(c.apply(s)), c.expected) << c.what;
  }
}

TEST_F(TStringTest, SubstringsClampTheirRange) {
  const TString s("abcdef");
  struct Case {
    const char* what;
    TString result;
    const char* expected;
  };
  // Left and Right treat a negative count as 0 and a large one as the whole text. In Mid a count
  // of 0 or less means up to the end, so Mid(2, 0) is "cdef"; a start that is negative or at the
  // length, as in Mid(6, 1), gives an empty string.
  const Case cases[] = {
      {"Left(0)", s.Left(0), ""},
      {"Left(-1)", s.Left(-1), ""},
      {"Left(3)", s.Left(3), "abc"},
      {"Left(6)", s.Left(6), "abcdef"},
      {"Left(100)", s.Left(100), "abcdef"},
      {"Right(-1)", s.Right(-1), ""},
      {"Right(0)", s.Right(0), ""},
      {"Right(2)", s.Right(2), "ef"},
      {"Right(6)", s.Right(6), "abcdef"},
      {"Right(100)", s.Right(100), "abcdef"},
      {"Mid(2, 0)", s.Mid(2, 0), "cdef"},
      {"Mid(2, -3)", s.Mid(2, -3), "cdef"},
      {"Mid(1, 2)", s.Mid(1, 2), "bc"},
      {"Mid(4, 10)", s.Mid(4, 10), "ef"},
      {"Mid(5, 1)", s.Mid(5, 1), "f"},
      {"Mid(6, 1)", s.Mid(6, 1), ""},
      {"Mid(-1, 2)", s.Mid(-1, 2), ""},
      {"empty Left(2)", TString().Left(2), ""},
      {"empty Right(2)", TString().Right(2), ""},
      {"empty Mid(0, 1)", TString().Mid(0, 1), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(c.result), c.expected) << c.what;
  }
  EXPECT_EQ(TextOf(s), "abcdef");
}

// --- formatting -----------------------------------------------------------------------

TEST_F(TStringTest, FormatsPrintfStyle) {
  TString s("old");
  // %05.1f pads with zeros to five characters. 2.75 is exact in binary and a tie, which goes to
  // 2.8 under rounding to even as well as rounding up.
  s.Format("%d-%s-%c-%05.1f", -42, "txt", 'z', 2.75);
  EXPECT_EQ(TextOf(s), "-42-txt-z-002.8");
  s.Format("");
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ(s.CStr(), "");
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
}

TEST_F(TStringTest, FormatGrowsItsBufferUpToTheLimit) {
  struct Case {
    size_t produced;
    unsigned int kept;
  };
  // Each buffer holds its size in characters; past the last size the output is cut.
  const Case cases[] = {{1023, 1023}, {1024, 1024},   {1025, 1025},   {4097, 4097},
                        {65535, 65535}, {65536, 65536}, {65537, 65536}, {70000, 65536}};
  for (const Case& c : cases) {
    std::string expected;
    // The repeating alphabet makes lost or shifted characters visible, which a constant fill would
    // hide.
    for (size_t i = 0; i < c.produced; ++i) expected += char('a' + i % 26);
    TString s;
    s.Format("%s", expected.c_str());
    EXPECT_EQ(s.Length(), c.kept) << "output of " << c.produced;
    EXPECT_EQ(TextOf(s), expected.substr(0, c.kept)) << "output of " << c.produced;
    // The terminator comes on top of the kept characters: at the limit, 65536 characters need
    // 65537 bytes.
    EXPECT_EQ(s.CStr()[s.Length()], '\0');
  }
}

TEST_F(TStringTest, FormatReadsEachArgumentAtEveryAttempt) {
  // Output beyond the first buffer: the argument list is walked once per attempt.
  std::string filler(3000, '-');
  TString s;
  // The output has 3000 + 1 + 5 + 1 + 3 = 3010 characters. A variable argument list that has been
  // walked cannot simply be walked again, so each attempt has to start from a fresh one, or 12345
  // and "end" could come out wrong.
  s.Format("%s|%d|%s", filler.c_str(), 12345, "end");
  EXPECT_EQ(TextOf(s), filler + "|12345|end");
}

// --- trimming -------------------------------------------------------------------------

TEST_F(TStringTest, TrimsTheDefaultSet) {
  struct Case {
    const char* input;
    const char* trimmed;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {"  a b \r\n", "a b", "a b \r\n", "  a b"},
      {"    ", "", "", ""},
      {"abc", "abc", "abc", "abc"},
      {"\t\r\nx\n\r\t", "x", "x\n\r\t", "\t\r\nx"},
      {"\vx\f", "\vx\f", "\vx\f", "\vx\f"},  // VT and FF are not in the set
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TString both(c.input), left(c.input), right(c.input);
    both.Trim();
    left.TrimLeft();
    right.TrimRight();
    EXPECT_EQ(TextOf(both), c.trimmed);
    EXPECT_EQ(TextOf(left), c.left);
    EXPECT_EQ(TextOf(right), c.right);
  }
}

TEST_F(TStringTest, TrimsAGivenSet) {
  // Trimming stops at the first character outside the set on each side: x and y go from the front,
  // x and y from the back, and the x between a and b stays.
  TString s("xyaxbyx");
  s.Trim("xy");
  EXPECT_EQ(TextOf(s), "axb");
  s.TrimLeft("a");
  EXPECT_EQ(TextOf(s), "xb");
  s.TrimRight("b");
  EXPECT_EQ(TextOf(s), "x");
  s.Trim("");
  EXPECT_EQ(TextOf(s), "x");
  s.Trim("x");
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ(s.CStr(), "");
}

TEST_F(TStringTest, NulBelongsToEverySet) {
  TString padded = FromBytes(std::string("ab\0\0", 4));
  EXPECT_EQ(padded.Length(), 4u);
  padded.TrimRight();
  EXPECT_EQ(TextOf(padded), "ab");
  EXPECT_EQ(padded.Length(), 2u);

  TString both = FromBytes(std::string("\0 a\0b \0", 7));
  // The set names neither space nor NUL, yet the outer NULs go: 7 bytes become 5, with the spaces
  // kept. The default set then takes the spaces, and the inner NUL stays because trimming works
  // from the ends only.
  both.Trim("z");
  EXPECT_EQ(TextOf(both), std::string(" a\0b ", 5));
  both.Trim();
  EXPECT_EQ(TextOf(both), std::string("a\0b", 3));

  TString left = FromBytes(std::string("\0\0c", 3));
  left.TrimLeft("");
  EXPECT_EQ(TextOf(left), "c");

  TString nothing = FromBytes(std::string("\0\0", 2));
  nothing.Trim("q");
  EXPECT_TRUE(nothing.IsEmpty());
}

// --- LabVIEW strings ------------------------------------------------------------------

TEST_F(TStringTest, ReadsEveryByteOfALabVIEWString) {
  EXPECT_EQ(TextOf(FromBytes(std::string("a\0b", 3))), std::string("a\0b", 3));
  EXPECT_TRUE(FromBytes("").IsEmpty());
  EXPECT_EQ(TextOf(FromBytes("\xFFtext")), "\xFFtext");
}

TEST_F(TStringTest, NullLabVIEWHandlesReadAsEmpty) {
  EXPECT_TRUE(TString(static_cast<LStr**>(nullptr)).IsEmpty());
  LStr* noBlock = nullptr;
  TString fromNoBlock(&noBlock);
  EXPECT_TRUE(fromNoBlock.IsEmpty());
  EXPECT_STREQ(fromNoBlock.CStr(), "");
}

TEST_F(TStringTest, SetLV_StringAllocatesAndWritesEveryByte) {
  LStr** handle = nullptr;
  ErrorCluster error;
  FromBytes(std::string("he\0llo", 6)).SetLV_String(&error, &handle);
  EXPECT_FALSE(error.Status());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lvhost::ReadString(handle), std::string("he\0llo", 6));

  std::vector<lvhost::Call> calls = lvhost::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, lvhost::CallKind::Resize);
  // A null handle in the log means that the resize was asked to create the block; the count is the
  // full 6 bytes, NUL included.
  EXPECT_EQ(calls[0].handle, nullptr);
  EXPECT_EQ(calls[0].typeCode, LVTypeUInt8);
  EXPECT_EQ(calls[0].count, 6);
  lvhost::Free(handle);
}

TEST_F(TStringTest, SetLV_StringReplacesAndEmpties) {
  LStr** handle = lvhost::NewString("a much longer old text");
  ErrorCluster error;
  TString("new").SetLV_String(&error, &handle);
  EXPECT_EQ(lvhost::ReadString(handle), "new");
  TString().SetLV_String(&error, &handle);
  // An empty string keeps the handle and sets its count to 0, so the handle still has to be freed.
  EXPECT_EQ(lvhost::DimSize(handle), 0);
  EXPECT_FALSE(error.Status());
  lvhost::Free(handle);
}

TEST_F(TStringTest, SetLV_StringWritesDespiteAnOrdinaryError) {
  LStr** handle = lvhost::NewString("old");
  ErrorCluster error;
  error.SetError(5, "earlier failure");
  TString("new").SetLV_String(&error, &handle);
  EXPECT_EQ(lvhost::ReadString(handle), "new");
  EXPECT_EQ(error.Code(), 5);
  EXPECT_FALSE(error.FatalStatus());
  lvhost::Free(handle);
}

TEST_F(TStringTest, SetLV_StringDoesNothingAfterAFatalCode) {
  LStr** handle = lvhost::NewString("old");
  ErrorCluster error;
  error.SetFatal(2);
  TString("new").SetLV_String(&error, &handle);
  EXPECT_EQ(lvhost::ReadString(handle), "old");
  EXPECT_TRUE(lvhost::Calls().empty());
  EXPECT_EQ(error.FatalCode(), 2);
  lvhost::Free(handle);
}

TEST_F(TStringTest, FailedResizeBecomesTheFatalCodeAndKeepsTheHandle) {
  LStr** handle = lvhost::NewString("old");
  LStr* block = *handle;
  ErrorCluster error;
  lvhost::FailResize(1, 2);
  TString("a longer new text").SetLV_String(&error, &handle);
  EXPECT_EQ(error.FatalCode(), 2);
  EXPECT_TRUE(error.Status());
  EXPECT_EQ(*handle, block);
  EXPECT_EQ(lvhost::ReadString(handle), "old");

  // Nothing more is written once the fatal code is recorded.
  TString("again").SetLV_String(&error, &handle);
  EXPECT_EQ(lvhost::ReadString(handle), "old");
  EXPECT_EQ(lvhost::Calls().size(), 1u);
  lvhost::Free(handle);

  LStr** none = nullptr;
  ErrorCluster fresh;
  // FailResize counts from the moment it is set, so 1 means the next resize although one call is
  // already logged. The handle stays null and leaves nothing to free.
  lvhost::FailResize(1, 2);
  TString("x").SetLV_String(&fresh, &none);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(fresh.FatalCode(), 2);
}

// --- reading words from a stream ------------------------------------------------------

std::string Rest(std::istream& in) {
  // The buffer iterators take raw characters, so leading whitespace in the remainder is kept.
  // Callers have to check the stream state first, since clear() wipes it.
  in.clear();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(TStringTest, ReadsOneWordAndLeavesItsEnd) {
  std::istringstream in("  hello abcd");
  TString word("previous");
  in >> word;
  EXPECT_EQ(TextOf(word), "hello");
  EXPECT_TRUE(in.good());
  // The space that ends the word is left in the stream, which stays good. The second word ends at
  // the end of input and sets eofbit, but not failbit, because characters were read.
  EXPECT_EQ(in.peek(), ' ');
  in >> word;
  EXPECT_EQ(TextOf(word), "abcd");
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.fail());

  in >> word;
  EXPECT_TRUE(word.IsEmpty());
  EXPECT_TRUE(in.fail());
}

TEST_F(TStringTest, ReadsLongWordsWhole) {
  std::string longWord;
  for (int i = 0; i < 250; ++i) longWord += char('A' + i % 26);
  // Words longer than the chunk of 100 need several reads: 250 characters end in the middle of a
  // chunk, while the following 500 end exactly on a chunk boundary and at the end of the stream.
  std::istringstream in(longWord + "\n" + longWord + longWord);
  TString word;
  in >> word;
  EXPECT_EQ(TextOf(word), longWord);
  EXPECT_EQ(in.peek(), '\n');
  in >> word;
  EXPECT_EQ(TextOf(word), longWord + longWord);
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.fail());

  // Exactly one chunk's worth, ending at the end of the stream.
  std::istringstream hundred(std::string(100, 'h'));
  hundred >> word;
  EXPECT_EQ(TextOf(word), std::string(100, 'h'));
}

TEST_F(TStringTest, StreamWhitespaceIsTheCLocaleSetOnly) {
  // 0xA0 and 0x85 count as blanks in some character sets but not in the C locale, and as a signed
  // char 0xFF equals -1, the usual value of EOF. All three have to be taken as part of the word.
  std::istringstream in(" \t\n\v\f\r\xA0x\x85y\xFF \t");
  TString word;
  in >> word;
  EXPECT_EQ(TextOf(word), "\xA0x\x85y\xFF");
  EXPECT_EQ(Rest(in), " \t");
}

TEST_F(TStringTest, EmptyOrBlankStreamFails) {
  for (const char* content : {"", " \r\n\t "}) {
    std::istringstream in(content);
    TString word("previous");
    in >> word;
    EXPECT_TRUE(word.IsEmpty());
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(in.eof());
  }
  std::istringstream failed("word");
  // With failbit set beforehand nothing is extracted, but the word is still emptied, so the
  // previous text is not mistaken for input.
  failed.setstate(std::ios_base::failbit);
  TString word("previous");
  failed >> word;
  EXPECT_TRUE(word.IsEmpty());
  EXPECT_EQ(Rest(failed), "word");
}

TEST_F(TStringTest, HonoursNoSkipws) {
  std::istringstream in("ab cd");
  in >> std::noskipws;
  TString word;
  in >> word;
  EXPECT_EQ(TextOf(word), "ab");
  // Like a character extraction, the leading whitespace is taken, and ends the word.
  in >> word;
  EXPECT_TRUE(word.IsEmpty());
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(Rest(in), "cd");
}

TEST_F(TStringTest, StreamExceptionMaskNeverThrows) {
  std::istringstream in("last");
  in.exceptions(std::ios_base::failbit | std::ios_base::eofbit | std::ios_base::badbit);
  TString word;
  // Reaching the end of the stream sets eofbit, which is in the mask and would normally throw
  // std::ios_base::failure. The extraction holds the exception back and leaves the bits set for
  // the caller to read.
  EXPECT_NO_THROW(in >> word);
  EXPECT_EQ(TextOf(word), "last");
  EXPECT_TRUE(in.eof());
  EXPECT_NO_THROW(in >> word);
  EXPECT_TRUE(in.fail());
  EXPECT_TRUE(word.IsEmpty());
}

}  // namespace
