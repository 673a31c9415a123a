// Reading a version resource and describing it.
#include "plugins/TVersionInfo.h"

#include <windows.h>

#include <new>
#include <string>

#include "VersionStrings.h"

namespace {

TUInt16Array Zeros() { return TUInt16Array(4); }

TUInt16Array VersionOf(DWORD mostSignificant, DWORD leastSignificant) {
  return TUInt16Array(4, HIWORD(mostSignificant), LOWORD(mostSignificant),
                      HIWORD(leastSignificant), LOWORD(leastSignificant));
}

}  // namespace

TVersionInfo::TVersionInfo(const char* fileName)
    : versionBlock(nullptr),
      blockSize(0),
      valid(false),
      fileVersion(Zeros()),
      productVersion(Zeros()),
      fileFlags(0) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(fileName, &ignored);
  if (size == 0) return;
  versionBlock = new (std::nothrow) unsigned char[size];
  if (versionBlock == nullptr) return;
  blockSize = size;
  if (!GetFileVersionInfoA(fileName, 0, size, versionBlock)) return;
  ReadFixedInfo();
  if (valid) BuildText();
}

TVersionInfo::~TVersionInfo() { delete[] versionBlock; }

void TVersionInfo::ReadFixedInfo() {
  void* found = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(versionBlock, "\\", &found, &length) || found == nullptr ||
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
  if (!valid || !qel::ReadVersionString(versionBlock, key, &value)) return TString();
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
