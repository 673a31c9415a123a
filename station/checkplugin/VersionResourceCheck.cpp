/*
 * Judges a plug-in's version resource and turns each judgement into a finding.
 * CheckVersionResource loads the resource into one block and reads the fixed version, two strings
 * and the build flags from it. Without a readable fixed version it records one failure and
 * returns; after that point a failed string check doesn't stop the later ones. NumbersIn reduces
 * the version string to its numbers, so separators play no part in the comparison.
 */
#include "VersionResourceCheck.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "PathParts.h"
#include "VersionStrings.h"

namespace station {
namespace {

// The numbers in a version string such as "1, 0, 0, 0" or "1.0.0.0".
std::vector<unsigned long> NumbersIn(const std::string& text) {
  std::vector<unsigned long> numbers;
  for (size_t i = 0; i < text.size();) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    // When the digits run to the end of the text, end is npos: substr then takes the rest, and the
    // assignment to i below ends the loop.
    size_t end = text.find_first_not_of("0123456789", i);
    numbers.push_back(std::strtoul(text.substr(i, end - i).c_str(), nullptr, 10));
    i = end == std::string::npos ? text.size() : end;
  }
  return numbers;
}

}  // namespace

void CheckVersionResource(const std::string& path, Findings& findings) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  std::vector<char> block(size);
  // VerQueryValueA makes this point into block, so block must stay alive and unchanged until the
  // flags are read at the end.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  // The size test comes first, so nothing is read from an empty block.
  if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength) ||
      fixed == nullptr) {
    findings.Fail("version resource: none; qel_dev cannot read its version (error 15 at the "
                  "version check) and leaves it out of the version report");
    return;
  }
  // Each DWORD packs two 16-bit parts, the high one first: 0x00010002 in dwFileVersionMS gives 1
  // and 2.
  const unsigned long version[4] = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                                    HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
  char fixedText[64];
  std::snprintf(fixedText, sizeof fixedText, "%lu.%lu.%lu.%lu", version[0], version[1], version[2],
                version[3]);
  findings.Ok(std::string("version resource: fixed file version ") + fixedText);

  std::string fileVersion, originalName;
  if (!qel::ReadVersionString(block.data(), "FileVersion", &fileVersion)) {
    findings.Fail("version resource: no \"FileVersion\" in a 040904B0 string table (language 0409, "
                  "code page 04B0), the only one qel_dev reads: the version report shows an "
                  "empty name and version");
  } else {
    std::vector<unsigned long> numbers = NumbersIn(fileVersion);
    if (numbers == std::vector<unsigned long>(version, version + 4)) {
      findings.Ok("version resource: \"FileVersion\" '" + fileVersion + "' agrees with it");
    } else {
      findings.Fail("version resource: \"FileVersion\" '" + fileVersion + "' disagrees with the fixed " +
                    "version " + fixedText + ", which qel_dev compares; warnings would show the string");
    }
  }
  const std::string fileName = qel::FileNamePart(path);
  if (!qel::ReadVersionString(block.data(), "OriginalFilename", &originalName)) {
    findings.Fail("version resource: no \"OriginalFilename\" in the 040904B0 table; the version "
                  "report names the library by it");
  } else if (strcasecmp(originalName.c_str(), fileName.c_str()) == 0) {
    findings.Ok("version resource: \"OriginalFilename\" '" + originalName + "' is the file's name");
  } else {
    findings.Fail("version resource: \"OriginalFilename\" '" + originalName + "' is not the file's name '" +
                  fileName + "'");
  }

  // The resource's dwFileFlagsMask is not applied.
  const DWORD flags = fixed->dwFileFlags;  // as stored, as qel_dev reads it
  if ((flags & (VS_FF_PRERELEASE | VS_FF_PRIVATEBUILD | VS_FF_SPECIALBUILD)) == 0) {
    findings.Ok("version resource: no pre-release, private or special build flag");
    return;
  }
  if (flags & VS_FF_PRERELEASE) {
    findings.Warn("version resource: flagged pre-release: stations show warning 3 for it");
  }
  // Not an else: a pre-release private build gets both warnings, while private and special
  // together get one.
  if (flags & (VS_FF_PRIVATEBUILD | VS_FF_SPECIALBUILD)) {
    findings.Warn("version resource: flagged private or special build: stations show warning 4 for it");
  }
}

}  // namespace station
