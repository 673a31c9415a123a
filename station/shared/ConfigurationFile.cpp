#include "ConfigurationFile.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "PeFile.h"
#include "StringTableModule.h"
#include "WholeFile.h"

namespace station {
namespace {

std::string WindowsError(const char* what, const std::string& path) {
  char code[32];
  std::snprintf(code, sizeof code, "%lu", GetLastError());
  return std::string(what) + " '" + path + "' (Windows error " + code + ")";
}

std::u16string Wide(const std::string& text) {
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(units > 0 ? units : 0), u'\0');
  if (units > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        reinterpret_cast<wchar_t*>(&wide[0]), units);
  }
  return wide;
}

}  // namespace

bool ReadConfigurationFile(const std::string& path, ConfigurationValues* values, std::string* problem) {
  values->clear();
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, &bytes)) {
    *problem = WindowsError("cannot read", path);
    return false;
  }
  // Checked first: the platform's reader is not made for damaged modules.
  const PeFile image(std::move(bytes));
  if (image.fault() != PeFile::Fault::None || image.Machine() != 0x014C || image.Is64Bit()) {
    *problem = "'" + path + "' is no 32-bit Windows module; qelstation init or rsc set writes a new one";
    return false;
  }
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    *problem = WindowsError("cannot open the module", path);
    return false;
  }
  for (const ConfigurationKey& key : kConfigurationKeys) {
    char text[kLongestValue + 1];
    if (LoadStringA(module, key.stringId, text, sizeof text) > 0) (*values)[key.name] = text;
  }
  FreeLibrary(module);
  return true;
}

bool WriteConfigurationFile(const std::string& path, const ConfigurationValues& values,
                            std::string* problem) {
  std::map<unsigned, std::u16string> strings;
  for (const ConfigurationKey& key : kConfigurationKeys) {
    auto value = values.find(key.name);
    if (value != values.end() && !value->second.empty()) strings[key.stringId] = Wide(value->second);
  }
  const std::vector<unsigned char> module = StringTableModule(strings);

  char full[MAX_PATH];
  char* name = nullptr;
  DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, &name);
  if (length == 0 || length >= MAX_PATH || name == nullptr) {
    *problem = "'" + path + "' is no file path";
    return false;
  }
  const std::string folder(full, name);
  char temporary[MAX_PATH];
  if (GetTempFileNameA(folder.c_str(), "rsc", 0, temporary) == 0) {
    *problem = WindowsError("cannot make a temporary file in the folder", folder);
    return false;
  }
  std::FILE* out = std::fopen(temporary, "wb");
  bool written = out != nullptr && std::fwrite(module.data(), 1, module.size(), out) == module.size();
  if (out != nullptr && std::fclose(out) != 0) written = false;
  if (!written) {
    *problem = "cannot write the temporary file '" + std::string(temporary) + "'";
    DeleteFileA(temporary);
    return false;
  }
  if (!MoveFileExA(temporary, full, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *problem = WindowsError("cannot put the new file in place of", full);
    DeleteFileA(temporary);
    return false;
  }
  return true;
}

std::string ValueProblem(const ConfigurationKey& key, const std::string& value) {
  if (value.find_first_of("\r\n") != std::string::npos) {
    return std::string(key.name) + ": a value cannot hold a line break";
  }
  if (value.size() > kLongestValue) {
    return std::string(key.name) + ": " + std::to_string(value.size()) + " characters; qel_dev reads only " +
           std::to_string(kLongestValue);
  }
  return "";
}

}  // namespace station
