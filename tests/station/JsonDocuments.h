// JsonDocuments.h - every document a test gets from 'qelstation ... --json' is kept in
// bin\json-documents\, where the test station_json_documents_match_the_schema checks each
// against qelstation.schema.json with a JSON Schema validator once the tool's tests ran.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace testing_support {

inline void KeepJsonDocument(const std::vector<std::string>& arguments, const std::string& output) {
  if (std::find(arguments.begin(), arguments.end(), "--json") == arguments.end()) return;
  static int kept = 0;
  const std::string folder = BinDirectory() + "json-documents\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test == nullptr ? "outside-a-test" : std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) c = (c == '/' || c == '\\' || c == ':') ? '_' : c;
  const std::string path = folder + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(++kept) + ".json";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(output.data(), 1, output.size(), file);
    std::fclose(file);
  }
}

}  // namespace testing_support
