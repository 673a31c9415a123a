// ImportRule.cpp - the import rule, expanded from WindowsDlls.def.
#include "ImportRule.h"

#include <cctype>
#include <cstddef>

namespace qel {
namespace {

struct ListedDll {
  const char* pattern;  // a name, or a start of names when it ends in *
  ImportKind kind;
};

const ListedDll kListedDlls[] = {
#define QEL_WINDOWS_DLL(pattern) {pattern, ImportKind::Windows},
#define QEL_COMPILER_RUNTIME_DLL(pattern) {pattern, ImportKind::CompilerRuntime},
#include "WindowsDlls.def"
};

bool Matches(const char* pattern, const std::string& name) {
  size_t i = 0;
  for (; pattern[i] != '\0' && pattern[i] != '*'; ++i) {
    if (i == name.size() || std::tolower(static_cast<unsigned char>(pattern[i])) !=
                                std::tolower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return pattern[i] == '*' || i == name.size();
}

}  // namespace

ImportKind KindOfImport(const std::string& dll) {
  for (const ListedDll& listed : kListedDlls) {
    if (Matches(listed.pattern, dll)) return listed.kind;
  }
  return ImportKind::Other;
}

}  // namespace qel
