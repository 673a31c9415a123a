// TString: owned 8-bit text with room behind it for appends, and its LabVIEW conversions.
#define QEL_DEV_DEFINING_TSTRING
#include "TString.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>

#include "BufferCapacity.h"
#include "ErrorCluster.h"
#include "HeapBlock.h"
#include "LVMemoryManager.h"
#include "Trimming.h"

namespace {

char EmptyText[1] = "";

const char* const kDefaultTrimSet = qel::kTrimmedCharacters;

// The bytes of the block for a text of `length` characters: room for Capacity(length)
// characters and a NUL. A length that TextLength cannot hold is memory that cannot be had.
uint64_t BlockBytes(uint64_t length) {
  if (length >= UINT32_MAX) heapblock::OutOfMemory(length + 1);
  return buffercapacity::Capacity(length) + 1;
}

char* Allocate(uint64_t length) {
  return static_cast<char*>(heapblock::Allocate(BlockBytes(length)));
}

// text's block (of `length` characters, or the shared empty text) for `wanted`
// characters: the same block while it has room, else resized with realloc (in place when
// the heap can), or a new one in place of the empty text.
inline char* Resized(char* text, const char* emptyText, unsigned int length, uint64_t wanted) {
  if (text == emptyText) return Allocate(wanted);
  const uint64_t capacity = buffercapacity::Capacity(length);
  // Longer up to the capacity (which is then its capacity too), or shorter with the same
  // capacity: the same block.
  if (wanted <= capacity && (wanted >= length || buffercapacity::Capacity(wanted) == capacity))
    return text;
  return static_cast<char*>(heapblock::Resize(text, BlockBytes(length), BlockBytes(wanted)));
}

void Release(char* text, const char* emptyText, unsigned int length) {
  if (text != emptyText) heapblock::Release(text, BlockBytes(length));
}

// A new block holding the given bytes and a NUL.
char* CopyOf(const char* text, unsigned int length) {
  char* block = Allocate(length);
  std::memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

unsigned int LengthUpTo(const char* text, unsigned int count) {
  unsigned int length = 0;
  while (length < count && text[length] != '\0') ++length;
  return length;
}

// Byte order as unsigned values up to the first difference or the first NUL.
int CompareTexts(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x != 0 && *x == *y) {
    ++x;
    ++y;
  }
  return int(*x) - int(*y);
}

// The set's own terminator matches a NUL byte, so NUL belongs to every set.
bool InSet(char c, const char* set) { return std::strchr(set, c) != nullptr; }

// Stream whitespace without locale: bytes 128 to 255 never count.
bool IsStreamSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when the whole output fitted into a buffer of size + 1 bytes. A C99 formatter
// returns the full length; msvcrt's returns -1 (or size + 1, unterminated) when cut.
bool FormatInto(char* buffer, unsigned int size, const char* format, va_list arguments,
                unsigned int* produced) {
  va_list attempt;
  va_copy(attempt, arguments);
  int result = std::vsnprintf(buffer, size_t(size) + 1, format, attempt);
  va_end(attempt);
  if (result < 0 || unsigned(result) > size) return false;
  *produced = unsigned(result);
  return true;
}

}  // namespace

char* TString::NullPtr = EmptyText;

TString::TString() : Text(NullPtr), TextLength(0) {}

TString::TString(const TString& other)
    : Text(CopyOf(other.Text, other.TextLength)), TextLength(other.TextLength) {}

TString::TString(const char* text)
    : Text(nullptr), TextLength(unsigned(std::strlen(text))) {
  Text = CopyOf(text, TextLength);
}

TString::TString(const char* text, unsigned int count)
    : Text(nullptr), TextLength(LengthUpTo(text, count)) {
  Text = CopyOf(text, TextLength);
}

// A null handle, a null block or a negative count reads as an empty string.
TString::TString(LStr** const handle) : Text(NullPtr), TextLength(0) {
  if (handle == nullptr || *handle == nullptr) return;
  int32_t count = (*handle)->cnt;
  TextLength = count > 0 ? unsigned(count) : 0;
  Text = CopyOf(reinterpret_cast<const char*>((*handle)->str), TextLength);
}

TString::~TString() { Release(Text, NullPtr, TextLength); }

TString::operator const char*() const { return Text; }

const char* TString::CStr() const { return Text; }

unsigned int TString::Length() const { return TextLength; }

bool TString::IsEmpty() const { return TextLength == 0; }

TString& TString::operator=(const TString& other) {
  if (&other == this) return *this;
  char* block = CopyOf(other.Text, other.TextLength);
  Release(Text, NullPtr, TextLength);
  Text = block;
  TextLength = other.TextLength;
  return *this;
}

TString& TString::operator=(const char* text) {
  // The new block is filled before the old one goes: text may point into it.
  unsigned int length = unsigned(std::strlen(text));
  char* block = CopyOf(text, length);
  Release(Text, NullPtr, TextLength);
  Text = block;
  TextLength = length;
  return *this;
}

TString& TString::AppendText(const char* text) {
  // A single character is measured without a call of the runtime's strlen.
  const unsigned int count =
      text[0] == '\0' ? 0 : text[1] == '\0' ? 1 : unsigned(std::strlen(text));
  return AppendBytes(text, count);
}

// Into the block's room when it has enough: appending a character at a time resizes the
// block only when the length passes its capacity.
TString& TString::AppendBytes(const char* bytes, unsigned int count) {
  if (count == 0 || (count == 1 && AppendedInRoom(*bytes))) return *this;
  // bytes may lie in this very block, which realloc may move: keep their offset instead.
  const uintptr_t first = uintptr_t(Text), at = uintptr_t(bytes);
  const bool own = Text != NullPtr && at >= first && at <= first + TextLength;
  const uint64_t grown = uint64_t(TextLength) + count;
  Text = Resized(Text, NullPtr, TextLength, grown);
  std::memcpy(Text + TextLength, own ? Text + (at - first) : bytes, count);
  Text[grown] = '\0';
  TextLength = unsigned(grown);
  return *this;
}

TString TString::operator+(const TString& other) const {
  TString result(*this);
  result += other;
  return result;
}

TString TString::operator+(const char* text) const {
  TString result(*this);
  result += text;
  return result;
}

TString operator+(const char* text, const TString& s) {
  TString result(text);
  result += s;
  return result;
}

bool TString::operator==(const TString& other) const { return CompareTexts(Text, other.Text) == 0; }
bool TString::operator!=(const TString& other) const { return CompareTexts(Text, other.Text) != 0; }
bool TString::operator<(const TString& other) const { return CompareTexts(Text, other.Text) < 0; }
bool TString::operator<=(const TString& other) const { return CompareTexts(Text, other.Text) <= 0; }
bool TString::operator>(const TString& other) const { return CompareTexts(Text, other.Text) > 0; }
bool TString::operator>=(const TString& other) const { return CompareTexts(Text, other.Text) >= 0; }

// The case, reversal and substring operations work on the text, which ends at the first
// NUL; bytes behind it (only a LabVIEW string has them) stay as they are.
void TString::MakeUpper() {
  for (char* c = Text; *c != '\0'; ++c)
    if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
}

void TString::MakeLower() {
  for (char* c = Text; *c != '\0'; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = char(*c - 'A' + 'a');
}

void TString::MakeReverse() {
  const unsigned int length = LengthUpTo(Text, TextLength);
  if (length < 2) return;
  for (unsigned int i = 0, j = length - 1; i < j; ++i, --j) {
    char c = Text[i];
    Text[i] = Text[j];
    Text[j] = c;
  }
}

TString TString::Left(int count) const {
  if (count <= 0) return TString("");
  unsigned int wanted = unsigned(count) < TextLength ? unsigned(count) : TextLength;
  return TString(Text, wanted);
}

TString TString::Right(int count) const {
  if (count <= 0) return TString("");
  const unsigned int length = LengthUpTo(Text, TextLength);
  if (unsigned(count) >= length) return TString(Text, length);
  return TString(Text + length - unsigned(count), unsigned(count));
}

TString TString::Mid(int first, int count) const {
  const unsigned int length = LengthUpTo(Text, TextLength);
  if (first < 0 || unsigned(first) >= length) return TString("");
  unsigned int rest = length - unsigned(first);
  unsigned int wanted = count <= 0 || unsigned(count) > rest ? rest : unsigned(count);
  return TString(Text + first, wanted);
}

void TString::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vFormat(format, arguments);
  va_end(arguments);
}

void TString::vFormat(const char* format, va_list arguments) {
  constexpr unsigned int kFirstSize = 1024;
  constexpr unsigned int kLastSize = 65536;
  // Short output goes through the stack and is copied once into the exact block.
  char first[kFirstSize + 1];
  char* scratch = nullptr;
  const char* output = first;
  unsigned int produced = kLastSize;  // what is kept when the output never fits
  if (!FormatInto(first, kFirstSize, format, arguments, &produced)) {
    for (unsigned int size = 2 * kFirstSize; size <= kLastSize; size *= 2) {
      heapblock::Release(scratch);
      // Zeroed, so a formatter that gives up early leaves defined bytes behind.
      scratch = static_cast<char*>(heapblock::AllocateZeroed(uint64_t(size) + 1));
      if (FormatInto(scratch, size, format, arguments, &produced)) break;
    }
    output = scratch;
  }
  // Only now is the old text touched: the arguments may point into it.
  if (produced == 0) {
    Release(Text, NullPtr, TextLength);
    Text = NullPtr;
  } else {
    Text = Resized(Text, NullPtr, TextLength, produced);
    std::memcpy(Text, output, produced);
    Text[produced] = '\0';
  }
  TextLength = produced;
  heapblock::Release(scratch);
}

namespace {

// Replaces text by its bytes [first, end) in a new block, or by the shared empty text
// when nothing is left.
void KeepRange(char*& text, unsigned int& length, char* emptyText, unsigned int first,
               unsigned int end) {
  unsigned int kept = end - first;
  char* block = kept == 0 ? emptyText : CopyOf(text + first, kept);
  Release(text, emptyText, length);
  text = block;
  length = kept;
}

}  // namespace

void TString::Trim() { Trim(kDefaultTrimSet); }
void TString::TrimLeft() { TrimLeft(kDefaultTrimSet); }
void TString::TrimRight() { TrimRight(kDefaultTrimSet); }

void TString::Trim(const char* set) {
  if (TextLength == 0) return;
  unsigned int end = TextLength;
  while (end > 0 && InSet(Text[end - 1], set)) --end;
  unsigned int first = 0;
  while (first < end && InSet(Text[first], set)) ++first;
  KeepRange(Text, TextLength, NullPtr, first, end);
}

void TString::TrimLeft(const char* set) {
  unsigned int first = 0;
  while (first < TextLength && InSet(Text[first], set)) ++first;
  if (first == 0) return;
  KeepRange(Text, TextLength, NullPtr, first, TextLength);
}

void TString::TrimRight(const char* set) {
  unsigned int end = TextLength;
  while (end > 0 && InSet(Text[end - 1], set)) --end;
  if (end == TextLength) return;
  KeepRange(Text, TextLength, NullPtr, 0, end);
}

void TString::SetLV_String(ErrorCluster* error, LStr*** handle) const {
  if (error->FatalStatus()) return;
  MgErr result = NumericArrayResize(LVTypeUInt8, 1, reinterpret_cast<UHandle*>(handle),
                                    int32_t(TextLength));
  if (result != 0) {
    error->SetFatal(result);
    return;
  }
  std::memcpy((**handle)->str, Text, TextLength);
  (**handle)->cnt = int32_t(TextLength);
}

namespace {

// Sets stream state bits without letting the stream's exceptions() mask throw out of
// this module: the stream may belong to another module's C++ runtime.
void AddState(std::istream& in, std::ios_base::iostate bits) {
  try {
    in.setstate(bits);
  } catch (...) {
  }
}

// Works on the stream buffer directly: locale facets belong to the runtime of the
// module that made the stream, not to ours.
std::ios_base::iostate ReadWord(std::istream& in, TString& s) {
  typedef std::char_traits<char> Traits;
  const Traits::int_type kEnd = Traits::eof();
  if (!in.good()) return std::ios_base::failbit;
  if (in.tie() != nullptr) in.tie()->flush();
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return std::ios_base::failbit;

  Traits::int_type c = buffer->sgetc();
  if (in.flags() & std::ios_base::skipws) {
    while (!Traits::eq_int_type(c, kEnd) && IsStreamSpace(c)) c = buffer->snextc();
  }
  if (Traits::eq_int_type(c, kEnd)) return std::ios_base::eofbit | std::ios_base::failbit;

  // Like a character extraction, the first character is taken even when it ends the word.
  if (IsStreamSpace(c)) {
    buffer->sbumpc();
    return std::ios_base::goodbit;
  }
  constexpr int kChunk = 100;
  char chunk[kChunk + 1];
  int used = 0;
  std::ios_base::iostate state = std::ios_base::goodbit;
  for (;;) {
    chunk[used++] = Traits::to_char_type(c);
    if (used == kChunk) {
      chunk[used] = '\0';
      s += chunk;
      used = 0;
    }
    c = buffer->snextc();
    if (Traits::eq_int_type(c, kEnd)) {
      state = std::ios_base::eofbit;
      break;
    }
    if (IsStreamSpace(c)) break;  // stays in the stream
  }
  chunk[used] = '\0';
  s += chunk;
  return state;
}

}  // namespace

std::istream& operator>>(std::istream& in, TString& s) {
  s = TString();
  std::ios_base::iostate state;
  try {
    state = ReadWord(in, s);
  } catch (...) {
    state = std::ios_base::badbit;
  }
  if (state != std::ios_base::goodbit) AddState(in, state);
  return in;
}
