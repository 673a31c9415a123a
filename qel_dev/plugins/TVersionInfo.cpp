// Reading a version resource and describing it.
#include "plugins/TVersionInfo.h"

#include <windows.h>

#include <new>
#include <string>

#include "VersionBlock.h"
#include "VersionStrings.h"

namespace {

constexpr DWORD MaxBlockSize = 1 << 20;
constexpr size_t Slack = 16;

TUInt16Array Zeros() { return TUInt16Array(4); }

TUInt16Array VersionOf(DWORD mostSignificant, DWORD leastSignificant) {
  return TUInt16Array(4, HIWORD(mostSignificant), LOWORD(mostSignificant),
                      HIWORD(leastSignificant), LOWORD(leastSignificant));
}

}  // namespace

TVersionInfo::TVersionInfo(const char* fileName)
    : ValidFlag(false),
      FileVersionNumbers(Zeros()),
      ProductVersionNumbers(Zeros()),
      Flags(0) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(fileName, &ignored);
  // A block's lengths are 16-bit: anything near this is no version information.
  if (size == 0 || size > MaxBlockSize) return;
  // The queries write the strings they convert behind the block's own length, up to
  // twice it; the zeroed slack keeps every such write inside what is ours.
  VersionBlock.reset(new (std::nothrow) unsigned char[2 * size_t(size) + Slack]());
  if (VersionBlock == nullptr) return;
  if (!GetFileVersionInfoA(fileName, 0, size, VersionBlock.get())) return;
  // A damaged resource reads as none: no query may trust its lengths.
  if (!IsWellFormedVersionBlock(VersionBlock.get(), size)) return;
  ReadFixedInfo();
  if (ValidFlag) BuildText();
}

TVersionInfo::~TVersionInfo() {}

void TVersionInfo::ReadFixedInfo() {
  void* found = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(VersionBlock.get(), "\\", &found, &length) || found == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return;
  }
  const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(found);
  FileVersionNumbers = VersionOf(info->dwFileVersionMS, info->dwFileVersionLS);
  ProductVersionNumbers = VersionOf(info->dwProductVersionMS, info->dwProductVersionLS);
  Flags = info->dwFileFlags;
  ValidFlag = true;
}

void TVersionInfo::BuildText() {
  TString specialBuild = StringValue("SpecialBuild");
  TString privateBuild = StringValue("PrivateBuild");
  ReportText.Format("Library = '%s', Version = '%s'", StringValue("OriginalFilename").CStr(),
                    StringValue("FileVersion").CStr());
  if (HasFlag(PreReleaseFlag)) ReportText += " (PRE-RELEASE)";
  // The notes follow the strings, whatever the flags say.
  if (!specialBuild.IsEmpty()) ReportText += ", Special Build = '" + specialBuild + "'";
  if (!privateBuild.IsEmpty()) ReportText += ", Private Build = '" + privateBuild + "'";
  ReportText += "\n";
}

TString TVersionInfo::Text() const { return ReportText; }

TString TVersionInfo::StringValue(const char* key) const {
  std::string value;
  if (!ValidFlag || !qel::ReadVersionString(VersionBlock.get(), key, &value)) return TString();
  return value.c_str();
}

TString TVersionInfo::FlagsText(bool parenthesized) const {
  TString flags;
  if (HasFlag(PreReleaseFlag)) flags = "Pre-Release";
  if (HasFlag(PrivateBuildFlag)) flags += flags.IsEmpty() ? "Private-Build" : ", Private-Build";
  if (HasFlag(SpecialBuildFlag)) flags += flags.IsEmpty() ? "Special-Build" : ", Special-Build";
  if (parenthesized && !flags.IsEmpty()) flags = "(" + flags + ")";
  return flags;
}
