#include "ConfigurationFile.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "PeFile.h"
#include "StringTableModule.h"
#include "StringTableReading.h"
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

std::string Narrow(const std::u16string& text) {
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), &narrow[0], bytes, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::string ConfigurationReading::DamageText(const std::string& path) const {
  std::string text = "'" + path + "' is damaged";
  if (!fault.empty()) text += ": " + fault;
  for (const auto& value : damaged) text += "; " + value.first + ": " + value.second;
  return text;
}

ConfigurationReading ReadConfiguration(const std::string& path) {
  ConfigurationReading reading;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, &bytes)) {
    reading.problem = WindowsError("cannot read", path);
    return reading;
  }
  reading.readable = true;
  // Read as plain data: the platform's reader cuts a damaged value without a word, and
  // can crash on a damaged block.
  std::vector<unsigned> ids;
  for (const ConfigurationKey& key : kConfigurationKeys) ids.push_back(key.stringId);
  const StringTableReading table = ReadStringTable(bytes, ids);
  reading.fault = table.fault;
  for (const ConfigurationKey& key : kConfigurationKeys) {
    const TableString& string = table.strings.at(key.stringId);
    if (string.state == TableString::State::kWhole) {
      // As qel_dev reads it: up to a NUL it holds, at most the longest value.
      std::string value = Narrow(string.text);
      value = value.substr(0, value.find('\0'));
      if (value.size() > kLongestValue) value.resize(kLongestValue);
      if (!value.empty()) reading.values[key.name] = value;
    } else if (string.state == TableString::State::kDamaged) {
      reading.damaged[key.name] = string.damage + (string.text.empty() ? "" : " (read: '" + Narrow(string.text) + "')");
    } else if (!table.module) {
      reading.damaged[key.name] = "cannot be read";
    }
  }
  return reading;
}

bool ReadConfigurationFile(const std::string& path, ConfigurationValues* values, std::string* problem) {
  ConfigurationReading reading = ReadConfiguration(path);
  *values = reading.values;
  if (!reading.readable) {
    *problem = reading.problem;
    return false;
  }
  if (reading.Damaged()) {
    *problem = reading.DamageText(path) + "; 'qelstation rsc repair' writes a whole one with every value that can still be read";
    return false;
  }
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
