#include "ConfigurationFile.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "LockFile.h"
#include "PathParts.h"
#include "PeFile.h"
#include "StringTableModule.h"
#include "WholeFile.h"

namespace station {
namespace {

std::string WindowsError(const char* what, const std::string& path, unsigned long error = GetLastError()) {
  char code[32];
  std::snprintf(code, sizeof code, "%lu", error);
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
  const std::vector<unsigned char> module = pe::StringTableModule(strings);

  qel::LockFile file(path.c_str());
  if (file.Fault().step == qel::LockFileFault::Step::Path) {
    *problem = "'" + path + "' is no file path";
    return false;
  }
  if (!file.Open()) {
    *problem = WindowsError("cannot make a temporary file in the folder", qel::DirectoryPart(path),
                            file.Fault().windowsError);
    return false;
  }
  if (!file.Write(module.data(), module.size())) {
    *problem = "cannot write the temporary file '" + file.BesideName() + "'";
    return false;
  }
  if (!file.Commit()) {
    *problem = file.Fault().step == qel::LockFileFault::Step::Rename
                   ? WindowsError("cannot put the new file in place of", path, file.Fault().windowsError)
                   : "cannot write the temporary file '" + file.BesideName() + "'";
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
