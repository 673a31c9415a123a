// TVersionInfo.h - a file's version resource, read once at construction.
#pragma once

#include <memory>

#include "TArray.h"
#include "TString.h"

// Built on the stack for one question. Every answer depends on Valid(): a missing file,
// a file without version information or without fixed file information gives zeros,
// flags 0 and empty texts. Strings come from the 0409/04B0 string table only.
class TVersionInfo {
 public:
  static constexpr unsigned long PreReleaseFlag = 2;
  static constexpr unsigned long PrivateBuildFlag = 8;
  static constexpr unsigned long SpecialBuildFlag = 32;

  explicit TVersionInfo(const char* fileName);
  virtual ~TVersionInfo();
  TVersionInfo(const TVersionInfo&) = delete;
  TVersionInfo& operator=(const TVersionInfo&) = delete;

  bool Valid() const { return ValidFlag; }
  const TUInt16Array& FileVersion() const { return FileVersionNumbers; }  // major, minor, build, revision
  const TUInt16Array& ProductVersion() const { return ProductVersionNumbers; }
  unsigned long FileFlags() const { return Flags; }  // as stored, not masked
  bool HasFlag(unsigned long flag) const { return (Flags & flag) != 0; }

  // "Library = '<OriginalFilename>', Version = '<FileVersion>'", the build notes, "\n".
  TString Text() const;
  // The trimmed value of key, cut at its terminator or at the reported length.
  TString StringValue(const char* key) const;
  // "Pre-Release", "Private-Build", "Special-Build" as set, joined by ", ".
  TString FlagsText(bool parenthesized) const;

 private:
  void ReadFixedInfo();
  void BuildText();

  std::unique_ptr<unsigned char[]> VersionBlock;
  bool ValidFlag;
  TString ReportText;
  TUInt16Array FileVersionNumbers;
  TUInt16Array ProductVersionNumbers;
  unsigned long Flags;
};
