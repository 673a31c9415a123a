// LockFile.cpp - the beside file, written through the wide calls in the extended-length
// form so that no step is held to the 260-character limit of the narrow ones.
#include "LockFile.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace qel {
namespace {

// Beside files of one process are told apart by this count.
LONG besideCount = 0;

// A leftover of a killed process with the same id may hold a name: the next one is tried.
constexpr int kNameAttempts = 64;

constexpr DWORD kCopyChunk = 64 * 1024;

// The most characters of one folder entry's name.
constexpr size_t kLongestName = 255;

std::wstring Wide(const char* text) {
  const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 1) return std::wstring();
  std::wstring wide(size_t(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], units);
  wide.resize(size_t(units - 1));
  return wide;
}

std::string Narrow(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return std::string();
  std::string narrow(size_t(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &narrow[0], bytes, nullptr, nullptr);
  narrow.resize(size_t(bytes - 1));
  return narrow;
}

// path made absolute and given the "\\?\" prefix (a share: "\\?\UNC\"); "" when Windows
// cannot make it a full path.
std::wstring ExtendedPath(const char* path) {
  const std::wstring given = Wide(path);
  if (given.empty()) return std::wstring();
  DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(given.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return std::wstring();
  full.resize(length);
  if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return full;
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// An extended-length path as a reader writes it: without the "\\?\" prefix.
std::wstring Plain(const std::wstring& extended) {
  if (extended.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\" + extended.substr(7);
  if (extended.compare(0, 4, L"\\\\?\\") == 0) return extended.substr(4);
  return extended;
}

}  // namespace

const char* Describe(LockFileFault::Step step) {
  switch (step) {
    case LockFileFault::Step::None: return "nothing failed";
    case LockFileFault::Step::Path: return "making a full path of it";
    case LockFileFault::Step::Create: return "making the new file beside it";
    case LockFileFault::Step::Read: return "reading the source";
    case LockFileFault::Step::Write: return "writing the new file";
    case LockFileFault::Step::Flush: return "flushing the new file to disk";
    case LockFileFault::Step::Rename: return "putting the new file in its place";
  }
  return "?";
}

LockFile::LockFile(const char* target) : target_(ExtendedPath(target)) {
  if (target_.empty()) {
    Fail(LockFileFault::Step::Path);
    return;
  }
  const std::string process = std::to_string(GetCurrentProcessId());
  const size_t nameAt = target_.find_last_of(L'\\') + 1;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string suffix = "." + process + "-" + std::to_string(InterlockedIncrement(&besideCount)) + ".tmp";
    // A name that has no room for the suffix within a folder entry's limit is cut first.
    const size_t keep = std::min(target_.size() - nameAt, kLongestName - suffix.size());
    beside_ = target_.substr(0, nameAt + keep) + Wide(suffix.c_str());
    besideName_ = Narrow(Plain(beside_));
    HANDLE file = CreateFileW(beside_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_ = file;
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  Fail(LockFileFault::Step::Create);
}

LockFile::~LockFile() { Discard(); }

void LockFile::Fail(LockFileFault::Step step) {
  fault_.step = step;
  fault_.windowsError = GetLastError();
  Discard();
}

void LockFile::Discard() {
  if (file_ == nullptr) return;
  CloseHandle(file_);
  file_ = nullptr;
  DeleteFileW(beside_.c_str());
}

bool LockFile::Write(const void* bytes, size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (file_ != nullptr && count > 0) {
    const DWORD part = count > kCopyChunk ? kCopyChunk : DWORD(count);
    DWORD written = 0;
    if (!WriteFile(file_, next, part, &written, nullptr) || written != part) {
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_WRITE_FAULT);
      Fail(LockFileFault::Step::Write);
      break;
    }
    next += part;
    count -= part;
  }
  return file_ != nullptr;
}

bool LockFile::CopyFrom(const char* source) {
  if (file_ == nullptr) return false;
  const std::wstring path = ExtendedPath(source);
  // FILE_SHARE_DELETE: a release renamed over the source meanwhile is no fault of ours.
  HANDLE in = path.empty() ? INVALID_HANDLE_VALUE
                           : CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    Fail(LockFileFault::Step::Read);
    return false;
  }
  std::vector<char> chunk(kCopyChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, chunk.data(), kCopyChunk, &got, nullptr)) {
      Fail(LockFileFault::Step::Read);
      break;
    }
    if (got == 0 || !Write(chunk.data(), got)) break;
  }
  FILETIME written = {};
  if (file_ != nullptr && GetFileTime(in, nullptr, nullptr, &written)) SetFileTime(file_, nullptr, nullptr, &written);
  CloseHandle(in);
  return file_ != nullptr;
}

bool LockFile::Commit(IfTargetExists existing) {
  if (file_ == nullptr) return false;
  if (!FlushFileBuffers(file_)) {
    Fail(LockFileFault::Step::Flush);
    return false;
  }
  CloseHandle(file_);
  file_ = nullptr;
  const DWORD replace = existing == IfTargetExists::Replace ? MOVEFILE_REPLACE_EXISTING : 0;
  if (!MoveFileExW(beside_.c_str(), target_.c_str(), replace | MOVEFILE_WRITE_THROUGH)) {
    fault_.step = LockFileFault::Step::Rename;
    fault_.windowsError = GetLastError();
    DeleteFileW(beside_.c_str());
    return false;
  }
  return true;
}

bool WriteFileWhole(const char* target, const void* bytes, size_t count, IfTargetExists existing,
                    LockFileFault* fault) {
  LockFile file(target);
  const bool placed = file.Write(bytes, count) && file.Commit(existing);
  if (fault != nullptr) *fault = file.Fault();
  return placed;
}

bool CopyFileWhole(const char* source, const char* target, IfTargetExists existing, LockFileFault* fault) {
  LockFile file(target);
  const bool placed = file.CopyFrom(source) && file.Commit(existing);
  if (fault != nullptr) *fault = file.Fault();
  return placed;
}

}  // namespace qel
