// TString.h - owned, NUL-terminated 8-bit text that converts from and to LabVIEW strings.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <iosfwd>

#include "BufferCapacity.h"
#include "LVTypes.h"
#include "QelDevApi.h"

class ErrorCluster;

// Text is bytes with no code page. The buffer holds Length() bytes and a NUL, with room
// behind them for appends (Capacity(Length()) bytes and a NUL in all, see
// BufferCapacity.h), or is the one shared empty text. Every byte of a LabVIEW string is
// kept, NUL bytes included; most operations treat the text as ending at its first NUL.
class QEL_DEV_API TString {
 public:
  TString();
  TString(const TString& other);
  TString(const char* text);
  TString(const char* text, unsigned int count);  // the first min(strlen, count) bytes
  TString(LStr** const handle);
  virtual ~TString();

  operator const char*() const;
  const char* CStr() const;
  unsigned int Length() const;
  bool IsEmpty() const;

  TString& operator=(const TString& other);
  TString& operator=(const char* text);  // text may point into this string
  // One character goes into the room behind the text inline, with no call into
  // qel_dev.dll: the usual append. Anything else is appended out of line. (Inline from
  // this first declaration on, so that no compiler sees an imported function turn inline.)
  QEL_DEV_CLIENT_INLINE TString& operator+=(const TString& other);
  QEL_DEV_CLIENT_INLINE TString& operator+=(const char* text);
  TString operator+(const TString& other) const;
  TString operator+(const char* text) const;

  // Byte order of the texts as unsigned values, case-sensitive, up to the first NUL.
  bool operator==(const TString& other) const;
  bool operator!=(const TString& other) const;
  bool operator<(const TString& other) const;
  bool operator<=(const TString& other) const;
  bool operator>(const TString& other) const;
  bool operator>=(const TString& other) const;

  void MakeUpper();  // ASCII letters only
  void MakeLower();
  void MakeReverse();

  // Out-of-range counts and positions give an empty string or the whole string.
  TString Left(int count) const;
  TString Right(int count) const;
  TString Mid(int first, int count) const;

  // printf-style; the arguments may point into this string. Output is cut at 65536.
  void Format(const char* format, ...) QEL_DEV_PRINTF(2, 3);
  void vFormat(const char* format, va_list arguments) QEL_DEV_PRINTF(2, 0);

  // Removes " \t\r\n" (or the characters of set) at both ends, the start or the end.
  void Trim();
  void TrimLeft();
  void TrimRight();
  void Trim(const char* set);
  void TrimLeft(const char* set);
  void TrimRight(const char* set);

  // Writes every byte into *handle (allocating it when null). A failed resize becomes
  // the fatal code of error; an error cluster holding a fatal code stops the write.
  void SetLV_String(ErrorCluster* error, LStr*** handle) const;

 private:
  // c behind the text when the block has room; false, with nothing changed, when it has
  // none (a length of 0 counts as full, which covers the shared empty text).
  bool AppendedInRoom(char c) {
    // Read once: a store of a char may alias the members, which would read them again.
    char* const text = Text;
    const unsigned int length = TextLength;
    if (buffercapacity::IsFull(length)) return false;
    text[length] = c;
    text[length + 1] = '\0';
    TextLength = length + 1;
    return true;
  }
  TString& AppendText(const char* text);                       // up to its NUL
  TString& AppendBytes(const char* bytes, unsigned int count);  // count bytes, NULs too

  template <typename>
  friend struct QelDevLayout;

  // Frozen for major version 1: the inline appends of every plug-in built read and write
  // both at these offsets, and take a length of 0 (the shared empty text's) as full.
  char* Text;
  unsigned int TextLength;

  static char* NullPtr;  // the shared empty text, of length 0; never freed
};

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <>
struct QelDevLayout<TString> {
  QEL_DEV_FROZEN_SIZE(TString, 12);
  QEL_DEV_FROZEN_OFFSET(TString, Text, 4);
  QEL_DEV_FROZEN_OFFSET(TString, TextLength, 8);
};
QEL_DEV_LAYOUT_CHECKS_END
#endif

#if !defined(QEL_DEV_BUILDING) || defined(QEL_DEV_DEFINING_TSTRING)
QEL_DEV_CLIENT_INLINE TString& TString::operator+=(const TString& other) {
  if (other.TextLength == 1 && AppendedInRoom(other.Text[0])) return *this;
  return AppendBytes(other.Text, other.TextLength);
}

QEL_DEV_CLIENT_INLINE TString& TString::operator+=(const char* text) {
  if (text[0] != '\0' && text[1] == '\0' && AppendedInRoom(text[0])) return *this;
  return AppendText(text);
}
#endif

QEL_DEV_API TString operator+(const char* text, const TString& s);

// Reads one whitespace-delimited word; the whitespace that ends it stays in the stream.
QEL_DEV_API std::istream& operator>>(std::istream& in, TString& s);
