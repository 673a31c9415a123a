// The decorated names under which a plug-in exports an entry point by mistake, and the
// hint check-plugin gives for each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginEntryPoints.h"

using station::DecoratedExport;
using station::DecorationHint;

namespace {

TEST(DecoratedNames, FoundForEachCompilersDecoration) {
  struct Case {
    const char* exported;
    const char* hintStart;
  } cases[] = {
      {"_VerifyControllerConnected@12", "a __stdcall name"},
      {"VerifyControllerConnected@12", "a __stdcall name"},
      {"_Z25VerifyControllerConnectedP12ErrorCluster7TStringl", "a C++ name"},
      {"_VerifyControllerConnected", "a name with a leading underscore"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> exports = {"DllMain", c.exported};
    EXPECT_EQ(DecoratedExport(exports, "VerifyControllerConnected"), c.exported);
    EXPECT_EQ(DecorationHint(c.exported).rfind(c.hintStart, 0), 0u) << c.exported;
  }
}

TEST(DecoratedNames, OtherNamesAreNoDecoration) {
  const std::vector<std::string> exports = {
      "VerifyControllerConnectedEx@4",  // another name that starts the same
      "_Z26VerifyControllerConnectedXv",  // a longer name in C++
      "VerifyControllerConnected@x",      // not a byte count
      "_Z3ID_Devicev",                    // a wrong length
      "ID_Device",                        // the plain name is no decoration
  };
  EXPECT_EQ(DecoratedExport(exports, "VerifyControllerConnected"), "");
  EXPECT_EQ(DecoratedExport(exports, "ID_Device"), "");
  EXPECT_TRUE(station::Exports(exports, "ID_Device"));
  EXPECT_FALSE(station::Exports(exports, "id_device")) << "GetProcAddress is case-sensitive";
}

TEST(PluginInterfaces, NameTheEntryPointsQelDevCallsAndWhichItNeeds) {
  auto required = [](const station::PluginInterface& contract) {
    std::vector<std::string> names;
    for (size_t i = 0; i < contract.count; ++i) {
      if (contract.entries[i].required) names.push_back(contract.entries[i].name);
    }
    return names;
  };
  EXPECT_EQ(required(station::ControllerInterface()),
            (std::vector<std::string>{"VerifyControllerConnected", "ID_Device"}));
  EXPECT_EQ(required(station::DeviceInterface()), std::vector<std::string>{"LibraryInitilize"});
  EXPECT_EQ(station::ControllerInterface().count, 5u);
  EXPECT_EQ(station::DeviceInterface().count, 3u);
}

}  // namespace
