// A module's path as the loader names it: this program's, a module loaded from a folder
// past the 260-character limit (whole, where a 260-byte buffer cuts it), the module that
// holds an address, and none.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ModulePath.h"

namespace {

std::wstring Extended(const std::string& path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); }

TEST(ModulePath, NamesThisProgramAndTheModuleThatHoldsAnAddress) {
  const std::string program = qel::ModulePath(nullptr);
  EXPECT_EQ(testing_support::BinDirectory() + "module_path_tests.exe", program);
  EXPECT_EQ(GetModuleHandleA(nullptr), qel::ModuleHolding(reinterpret_cast<const void*>(&qel::ModulePath)));
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"),
            qel::ModuleHolding(reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "Sleep"))));
  EXPECT_EQ(nullptr, qel::ModuleHolding(nullptr));
  EXPECT_EQ("", qel::ModulePath(reinterpret_cast<void*>(0x10)));
}

TEST(ModulePath, ComesBackWholePastThe260CharacterLimit) {
  testing_support::StationFolder station("module-path");
  std::string folder = station.Path();
  std::vector<std::string> made;
  while (folder.size() < 300) {
    folder += std::string(150, char('a' + made.size())) + "\\";
    ASSERT_TRUE(CreateDirectoryW(Extended(folder).c_str(), nullptr));
    made.push_back(folder);
  }
  const std::string library = folder + "thread_locals_module.dll";
  ASSERT_TRUE(CopyFileW(Extended(testing_support::BinDirectory() + "thread_locals_module.dll").c_str(),
                        Extended(library).c_str(), FALSE));
  HMODULE module = LoadLibraryW(Extended(library).c_str());
  if (module == nullptr) {
    GTEST_SKIP() << "the platform loads no module from " << library.size() << " characters (" << GetLastError() << ")";
  } else {
    std::string path = qel::ModulePath(module);
    if (path.compare(0, 4, "\\\\?\\") == 0) path.erase(0, 4);
    EXPECT_EQ(library, path);
    char cut[MAX_PATH];
    EXPECT_EQ(DWORD(MAX_PATH), GetModuleFileNameA(module, cut, MAX_PATH)) << "the fixed buffer no longer cuts";
    FreeLibrary(module);
  }
  DeleteFileW(Extended(library).c_str());
  for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(Extended(*it).c_str());
}

}  // namespace
