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
    : valid(false),
      fileVersion(Zeros()),
      productVersion(Zeros()),
      fileFlags(0) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(fileName, &ignored);
  // A block's lengths are 16-bit: anything near this is no version information.
  if (size == 0 || size > MaxBlockSize) return;
  // The queries write the strings they convert behind the block's own length, up to
  // twice it; the zeroed slack keeps every such write inside what is ours.
  versionBlock.reset(new (std::nothrow) unsigned char[2 * size_t(size) + Slack]());
  if (versionBlock == nullptr) return;
  if (!GetFileVersionInfoA(fileName, 0, size, versionBlock.get())) return;
  // A damaged resource reads as none: no query may trust its lengths.
  if (!IsWellFormedVersionBlock(versionBlock.get(), size)) return;
  ReadFixedInfo();
  if (valid) BuildText();
}

TVersionInfo::~TVersionInfo() {}

void TVersionInfo::ReadFixedInfo() {
  void* found = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(versionBlock.get(), "\\", &found, &length) || found == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return;
  }
  const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(found);
  fileVersion = VersionOf(info->dwFileVersionMS, info->dwFileVersionLS);
  productVersion = VersionOf(info->dwProductVersionMS, info->dwProductVersionLS);
  fileFlags = info->dwFileFlags;
  valid = true;
}

void TVersionInfo::BuildText() {
  TString specialBuild = StringValue("SpecialBuild");
  TString privateBuild = StringValue("PrivateBuild");
  text.Format("Library = '%s', Version = '%s'", StringValue("OriginalFilename").CStr(),
              StringValue("FileVersion").CStr());
  if (HasFlag(PreReleaseFlag)) text += " (PRE-RELEASE)";
  // The notes follow the strings, whatever the flags say.
  if (!specialBuild.IsEmpty()) text += ", Special Build = '" + specialBuild + "'";
  if (!privateBuild.IsEmpty()) text += ", Private Build = '" + privateBuild + "'";
  text += "\n";
}

TString TVersionInfo::Text() const { return text; }

TString TVersionInfo::StringValue(const char* key) const {
  std::string value;
  if (!valid || !qel::ReadVersionString(versionBlock.get(), key, &value)) return TString();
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
