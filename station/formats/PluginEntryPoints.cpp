/*
 * Turns the plug-in interface's list into tables when it compiles, and recognises exports whose
 * names a compiler has decorated. PluginEntryPoints.def is expanded once into kListed; the tables
 * for controllers and devices are filtered from it, and CycleOrder sorts it by step. A caller
 * looks for the plain name with Exports, asks DecoratedExport for a near miss, and passes what
 * that finds to DecorationHint for advice.
 */
#include "PluginEntryPoints.h"

#include <array>
#include <cctype>

#include "PluginInterface.h"

namespace station {
namespace {

// The interface's list, in its order.
struct ListedEntry {
  EntryPoints::Kind kind;
  EntryPoint entry;
};

// The callers as the docs name them, by EntryPoints::Caller.
constexpr const char* CallerText(EntryPoints::Caller caller) {
  switch (caller) {
    case EntryPoints::Caller::QelDevAtLoad: return "qel_dev at load";
    case EntryPoints::Caller::StationModule: return "station module";
    case EntryPoints::Caller::QelDevAtRelease: return "qel_dev at release, frame hook at exit";
  }
  return "";
}

// Each line of the list becomes one entry. Only the macro's name parameter is used here: kind,
// presence, caller and step are taken from the type EntryPoints::name instead.
constexpr ListedEntry kListed[] = {
#define QEL_DEV_ENTRY_POINT(kind, name, presence, result, parameters, caller, step)        \
  {EntryPoints::name::OfKind,                                                             \
   {EntryPoints::name::Name, EntryPoints::name::Required, CallerText(EntryPoints::name::CalledBy), \
    EntryPoints::name::Step}},
#include "PluginEntryPoints.def"
};

// The steps number the cycle: 1 to the count, each once.
constexpr bool StepsNumberTheCycle() {
  // With as many steps as entries, finding each step exactly once rules out gaps, duplicates and
  // numbers out of range: three entries with steps 1, 2, 2 fail at step 2. CycleOrder depends on
  // this when it uses the step as an index.
  for (size_t step = 1; step <= sizeof kListed / sizeof kListed[0]; ++step) {
    size_t found = 0;
    for (const ListedEntry& listed : kListed) found += listed.entry.step == static_cast<int>(step);
    if (found != 1) return false;
  }
  return true;
}
static_assert(StepsNumberTheCycle(), "PluginEntryPoints.def: each Step from 1 to the count of entries, once");

// Gives EntriesOf its array size, by the same test that fills the array, so no slot is left over
// and none is missing.
constexpr size_t CountOf(EntryPoints::Kind kind) {
  size_t count = 0;
  for (const ListedEntry& listed : kListed) count += listed.kind == kind;
  return count;
}

// One kind's entries, in the list's order.
template <EntryPoints::Kind kind>
constexpr std::array<EntryPoint, CountOf(kind)> EntriesOf() {
  std::array<EntryPoint, CountOf(kind)> entries{};
  size_t next = 0;
  for (const ListedEntry& listed : kListed) {
    if (listed.kind == kind) entries[next++] = listed.entry;
  }
  return entries;
}

// These stay at namespace scope because kController and kDevice keep pointers into them.
constexpr auto kControllerEntries = EntriesOf<EntryPoints::Kind::Controller>();
constexpr auto kDeviceEntries = EntriesOf<EntryPoints::Kind::Device>();

const PluginInterface kController{"controller", EntryPoints::VerifyControllerConnected::Name,
                                  EntryPoints::ControllerExit::Name, kControllerEntries.data(),
                                  kControllerEntries.size()};
const PluginInterface kDevice{"device", EntryPoints::LibraryInitilize::Name, EntryPoints::LibraryExit::Name,
                              kDeviceEntries.data(), kDeviceEntries.size()};

bool AllDigits(const std::string& text) {
  // An empty text is refused so that "Name@", with nothing after the sign, does not pass as
  // __stdcall.
  if (text.empty()) return false;
  for (char c : text) {
    // The cast keeps a negative char out of isdigit, where it would be undefined behaviour.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "Name@N" or "_Name@N": the __stdcall decoration.
bool IsStdcallName(const std::string& export_, const std::string& name) {
  size_t at = export_.rfind('@');
  if (at == std::string::npos || !AllDigits(export_.substr(at + 1))) return false;
  std::string base = export_.substr(0, at);
  return base == name || base == "_" + name;
}

// GCC's C++ name of a free function: "_Z", the name's length, the name, the arguments.
bool IsMangledName(const std::string& export_, const std::string& name) {
  // For "Open" the prefix is "_Z4Open", which matches "_Z4Openi". The length keeps longer names
  // apart: "OpenAll" is mangled as "_Z7OpenAll" and does not match.
  const std::string prefix = "_Z" + std::to_string(name.size()) + name;
  return export_.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

const PluginInterface& ControllerInterface() { return kController; }
const PluginInterface& DeviceInterface() { return kDevice; }

std::vector<EntryPoint> CycleOrder() {
  std::vector<EntryPoint> cycle(sizeof kListed / sizeof kListed[0]);
  // Steps count from 1 and the vector from 0. The static_assert above ensures that each slot is
  // filled exactly once.
  for (const ListedEntry& listed : kListed) cycle[listed.entry.step - 1] = listed.entry;
  return cycle;
}

bool Exports(const std::vector<std::string>& exports, const std::string& name) {
  for (const std::string& export_ : exports) {
    if (export_ == name) return true;
  }
  return false;
}

// Returns the first export that is a decorated form of name, or "" when there is none. The plain
// name itself does not match, so look for it with Exports first.
std::string DecoratedExport(const std::vector<std::string>& exports, const std::string& name) {
  for (const std::string& export_ : exports) {
    if (IsStdcallName(export_, name) || IsMangledName(export_, name) || export_ == "_" + name) {
      return export_;
    }
  }
  return "";
}

// Expects a name that DecoratedExport found. Whatever is neither a C++ nor a __stdcall name gets
// the underscore advice, even an empty string, so rule that out before the call.
std::string DecorationHint(const std::string& decorated) {
  if (decorated.compare(0, 2, "_Z") == 0) {
    return "a C++ name: declare the entry point extern \"C\"";
  }
  if (decorated.find('@') != std::string::npos) {
    return "a __stdcall name: declare the entry point extern \"C\" without __stdcall "
           "(qel_dev calls it with the C convention, the caller removing the arguments)";
  }
  return "a name with a leading underscore: export the plain name";
}

}  // namespace station
