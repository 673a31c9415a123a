/*
 * Finds out why a local file could not be replaced, by trying the likely causes in turn and
 * returning the first that holds as a sentence for the user. WhyNotReplaced first opens the local
 * copy with the access a replacement needs; a sharing or lock violation leads to UsersOf, which
 * asks the Restart Manager who holds the file. If the open tells nothing, free disk space is
 * compared with the released file's size. An empty result means that none of these causes was
 * found.
 */
#include "CopyTrouble.h"

#include <windows.h>

#include <vector>

#include "ModulePath.h"
#include "WindowsHandles.h"

namespace station {
namespace {

// The Restart Manager's calls, bound at run time: not every platform has rstrtmgr.dll
// (Wine has no list of users of a file), and then the process is not named.
struct RmProcess {
  // RmGetList fills an array of these, so field order and sizes must match Windows'
  // RM_PROCESS_INFO; the first two fields are its nested RM_UNIQUE_PROCESS.
  DWORD processId;
  FILETIME startTime;
  WCHAR appName[256];
  WCHAR serviceShortName[64];
  DWORD applicationType;
  DWORD appStatus;
  DWORD sessionId;
  BOOL restartable;
};
using RmStartSessionFn = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using RmEndSessionFn = DWORD(WINAPI*)(DWORD);
using RmRegisterResourcesFn = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, void*, UINT, LPCWSTR*);
using RmGetListFn = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RmProcess*, DWORD*);

// "process 1234 (C:\LabVIEW\LabVIEW.exe), ..." or "" when the platform cannot say.
std::string UsersOf(const std::string& path) {
  // Must outlive the four function pointers below, which point into the loaded library.
  const qel::UniqueModule library(LoadLibraryA("rstrtmgr.dll"));
  if (!library) return "";
  auto start = reinterpret_cast<RmStartSessionFn>(GetProcAddress(library.get(), "RmStartSession"));
  auto end = reinterpret_cast<RmEndSessionFn>(GetProcAddress(library.get(), "RmEndSession"));
  auto add = reinterpret_cast<RmRegisterResourcesFn>(GetProcAddress(library.get(), "RmRegisterResources"));
  auto list = reinterpret_cast<RmGetListFn>(GetProcAddress(library.get(), "RmGetList"));
  if (start == nullptr || end == nullptr || add == nullptr || list == nullptr) return "";
  DWORD session = 0;
  // Receives the session key, which takes 32 characters and a terminating NUL.
  WCHAR key[64] = L"";
  if (start(&session, 0, key) != ERROR_SUCCESS) return "";
  std::wstring wide(path.begin(), path.end());
  LPCWSTR files[] = {wide.c_str()};
  std::string users;
  UINT needed = 0, count = 0;
  DWORD reasons = 0;
  std::vector<RmProcess> processes(16);
  if (add(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
    // Goes in as the room in the array and comes out as the number of entries filled. With more
    // than 16 users the call returns ERROR_MORE_DATA, and the result stays "".
    count = static_cast<UINT>(processes.size());
    if (list(session, &needed, &count, processes.data(), &reasons) == ERROR_SUCCESS) {
      for (UINT i = 0; i < count; ++i) {
        const qel::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processes[i].processId));
        char name[MAX_PATH] = "";
        DWORD length = MAX_PATH;
        // A process that cannot be opened or asked leaves name empty and is listed by its id
        // alone.
        if (process) QueryFullProcessImageNameA(process.get(), 0, name, &length);
        users += (users.empty() ? "" : ", ") + std::string("process ") + std::to_string(processes[i].processId) +
                 (name[0] != '\0' ? " (" + std::string(name) + ")" : "");
      }
    }
  }
  // Reached whether or not the queries succeeded, so a started session is always ended.
  end(session);
  return users;
}

}  // namespace

std::string WhyNotReplaced(const std::string& localPath, const std::string& releasedPath) {
  // A missing local file cannot be in use or denied, so only the disk space is left to check.
  if (GetFileAttributesA(localPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Opened as a copy over it would be, letting nobody else in.
    const qel::UniqueFile file(
        CreateFileA(localPath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Sharing mode 0 makes the open fail while another handle to the file is open, and
    // OPEN_EXISTING leaves the content untouched.
    if (!file) {
      // Saved at once, because the calls made in UsersOf can change the last error.
      const DWORD error = GetLastError();
      if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        const std::string users = UsersOf(localPath);
        return "the local copy '" + localPath + "' is in use by " +
               (users.empty() ? std::string("another process (the platform does not say which)") : users) +
               ": close the program that has it loaded (a LabVIEW process with the plug-ins loaded), then update";
      }
      if (error == ERROR_ACCESS_DENIED) {
        return "access to the local copy '" + localPath +
               "' is denied: this user may not replace it (or it is read-only where read-only files cannot be "
               "replaced); ask for write access to the local folder";
      }
    }
  }
  WIN32_FILE_ATTRIBUTE_DATA released;
  ULARGE_INTEGER freeBytes;
  // Keeps the last backslash: "C:\S\a.dll" gives "C:\S\".
  const std::string folder = localPath.substr(0, localPath.find_last_of('\\') + 1);
  if (GetFileAttributesExA(releasedPath.c_str(), GetFileExInfoStandard, &released) &&
      GetDiskFreeSpaceExA(folder.c_str(), &freeBytes, nullptr, nullptr)) {
    // Widened before the shift, so sizes from 4 GB up stay right: high 1 and low 0 give
    // 4294967296.
    const unsigned long long size = (static_cast<unsigned long long>(released.nFileSizeHigh) << 32) | released.nFileSizeLow;
    if (freeBytes.QuadPart < size) {
      return "the disk of the local folder '" + folder + "' has " + std::to_string(freeBytes.QuadPart) +
             " bytes free, the released copy needs " + std::to_string(size) + ": make room there";
    }
  }
  return "";
}

}  // namespace station
