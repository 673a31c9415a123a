/*
 * Turns the string table of a module file into named configuration values and back. Reading loads
 * the whole file as bytes, has the table parsed as data and sorts each key into whole, damaged or
 * absent; ReadConfigurationFile then reduces that to success or one problem text. Writing builds a
 * complete module in memory and passes it to a LockFile in the fixed order Open, Write, Commit.
 * Text crosses between the ANSI code page and UTF-16 in Wide and Narrow.
 */
#include "ConfigurationFile.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "LockFile.h"
#include "PathParts.h"
#include "PeFile.h"
#include "StringTableModule.h"
#include "StringTableReading.h"
#include "WholeFile.h"

namespace station {
namespace {

// The default argument is evaluated at the call, so leave it out only directly after the Windows
// call that failed; otherwise pass the saved code.
std::string WindowsError(const char* what, const std::string& path, unsigned long error = GetLastError()) {
  char code[32];
  std::snprintf(code, sizeof code, "%lu", error);
  return std::string(what) + " '" + path + "' (Windows error " + code + ")";
}

std::u16string Wide(const std::string& text) {
  // The first call only measures, the second fills a buffer of that size. Empty text measures 0
  // and gives an empty result without a second call.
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
  // The map is ordered, so damaged keys are listed by name, not in the order of
  // kConfigurationKeys.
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
  // From here on, readable stays true however bad the content is; damage is told through fault and
  // damaged instead.
  reading.readable = true;
  // Read as plain data: the platform's reader cuts a damaged value without a word, and
  // can crash on a damaged block.
  std::vector<unsigned> ids;
  for (const ConfigurationKey& key : kConfigurationKeys) ids.push_back(key.stringId);
  const pe::StringTableReading table = pe::ReadStringTable(bytes, ids);
  reading.fault = table.fault;
  for (const ConfigurationKey& key : kConfigurationKeys) {
    // at() throws when an id has no entry, so this relies on ReadStringTable returning one for
    // each id it was asked for.
    const pe::TableString& string = table.strings.at(key.stringId);
    if (string.state == pe::TableString::State::kWhole) {
      // As qel_dev reads it: up to a NUL it holds, at most the longest value.
      std::string value = Narrow(string.text);
      // Without a NUL, find gives npos and substr keeps the whole value.
      value = value.substr(0, value.find('\0'));
      if (value.size() > kLongestValue) value.resize(kLongestValue);
      // An empty string is treated like an absent key: it gets no entry and is not damage.
      if (!value.empty()) reading.values[key.name] = value;
    } else if (string.state == pe::TableString::State::kDamaged) {
      // A string neither whole nor damaged is merely absent if a module was found; without a
      // module nothing can be said of it, so the key counts as damaged.
      reading.damaged[key.name] = string.damage + (string.text.empty() ? "" : " (read: '" + Narrow(string.text) + "')");
    } else if (!table.module) {
      reading.damaged[key.name] = "cannot be read";
    }
  }
  return reading;
}

bool ReadConfigurationFile(const std::string& path, ConfigurationValues* values, std::string* problem) {
  // Handed out before the checks: on damage the caller gets false and still has the values that
  // were read whole.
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
    // Only listed keys are written; other names in values are ignored, and an empty value is left
    // out, which reads back as absent.
    auto value = values.find(key.name);
    if (value != values.end() && !value->second.empty()) strings[key.stringId] = Wide(value->second);
  }
  const std::vector<unsigned char> module = pe::StringTableModule(strings);

  qel::LockFile file(path.c_str());
  // The path's fault is already known after construction, so it is told apart here before Open can
  // report a different failure.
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
  // Only a failed rename concerns path itself and is reported with its Windows error; other Commit
  // failures are blamed on the temporary file.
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
  // The same limit, in bytes, at which ReadConfiguration cuts; a value of exactly kLongestValue
  // passes. WriteConfigurationFile does not call this check, so callers make it first.
  if (value.size() > kLongestValue) {
    return std::string(key.name) + ": " + std::to_string(value.size()) + " characters; qel_dev reads only " +
           std::to_string(kLongestValue);
  }
  return "";
}

}  // namespace station
