#include "HeapChecks.h"

#include <malloc.h>

#include <cstring>
#include <unordered_set>

#include "ErrorCluster.h"
#include "TString.h"

namespace station {
namespace {

// A TString and an ErrorCluster as every plug-in sees them (their layouts in TString.h
// and ErrorCluster.h are a binary contract): what the watch reads and mends.
struct TStringLayout {
  void* table;
  char* text;
  unsigned int length;
};
struct ClusterLayout {
  void* table;
  bool status;
  long code;
  TString source;
  long fatalCode;
};
static_assert(sizeof(TStringLayout) == sizeof(TString), "TString's layout");
static_assert(sizeof(ClusterLayout) == sizeof(ErrorCluster), "ErrorCluster's layout");

TStringLayout& LayoutOf(const TString* text) {
  return *reinterpret_cast<TStringLayout*>(const_cast<TString*>(text));
}

// The shared empty text, which no TString frees.
const char* EmptyText() {
  static const TString empty;
  return LayoutOf(&empty).text;
}

HANDLE CrtHeap() { return reinterpret_cast<HANDLE>(_get_heap_handle()); }

long long BytesInUse(HANDLE heap) {
  long long bytes = 0;
  PROCESS_HEAP_ENTRY entry{};
  if (!HeapLock(heap)) return 0;
  while (HeapWalk(heap, &entry)) {
    if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
  }
  HeapUnlock(heap);
  return bytes;
}

bool LiveBlock(const void* block) {
  return HeapValidate(CrtHeap(), 0, block) && HeapSize(CrtHeap(), 0, block) != static_cast<SIZE_T>(-1);
}

std::vector<BlockWatch::Watched> g_watched;
std::string g_misuse;

// A text handed to the plug-in is moved, before the call, into a block of qel_dev's with
// room past its end filled with a pattern: a write past the text lands there, in the
// block, where the check sees it, whatever the heap's own layout.
const size_t kGuardBytes = 4096;  // room for the overruns of a careless loop
const unsigned char kGuardByte = 0xA5;
struct GuardedText {
  const TString* text;
  const char* what;
  char* block;
  unsigned int length;
};
std::vector<GuardedText> g_guarded;

// The blocks qel_dev.dll has from the C run-time now, as its own imports of malloc,
// calloc, realloc and free tell them (plug-ins' threads may call it too).
class QelDevBlocks {
 public:
  QelDevBlocks() { InitializeCriticalSection(&lock_); }
  void Add(void* block) {
    if (block == nullptr) return;
    EnterCriticalSection(&lock_);
    blocks_.insert(block);
    LeaveCriticalSection(&lock_);
  }
  void Remove(void* block) {
    EnterCriticalSection(&lock_);
    blocks_.erase(block);
    LeaveCriticalSection(&lock_);
  }
  bool Holds(const void* block) {
    EnterCriticalSection(&lock_);
    const bool held = blocks_.count(const_cast<void*>(block)) != 0;
    LeaveCriticalSection(&lock_);
    return held;
  }

 private:
  CRITICAL_SECTION lock_;
  std::unordered_set<void*> blocks_;
};
QelDevBlocks& QelDevHeld() {
  static QelDevBlocks* blocks = new QelDevBlocks;  // lives to the process's end
  return *blocks;
}

void* __cdecl QelDevMalloc(size_t size) {
  void* block = std::malloc(size);
  QelDevHeld().Add(block);
  return block;
}
void* __cdecl QelDevCalloc(size_t count, size_t size) {
  void* block = std::calloc(count, size);
  QelDevHeld().Add(block);
  return block;
}
void* __cdecl QelDevRealloc(void* block, size_t size) {
  QelDevHeld().Remove(block);
  void* moved = std::realloc(block, size);
  QelDevHeld().Add(moved != nullptr || size == 0 ? moved : block);  // a failed realloc keeps the block
  return moved;
}
void __cdecl QelDevFree(void* block) {
  QelDevHeld().Remove(block);
  std::free(block);
}

// The watched TString whose block is block, or null.
const BlockWatch::Watched* WatchedBlock(const void* block) {
  if (block == nullptr) return nullptr;
  for (const BlockWatch::Watched& watched : g_watched) {
    if (LayoutOf(watched.text).text == block && block != EmptyText()) return &watched;
  }
  return nullptr;
}

// A plug-in's free of a block that qel_dev still holds is refused and noted: qel_dev
// would free it again.
bool Refused(const void* block, const char* how) {
  if (block == nullptr) return false;
  const BlockWatch::Watched* watched = WatchedBlock(block);
  if (watched == nullptr && !QelDevHeld().Holds(block)) return false;
  if (g_misuse.empty()) {
    g_misuse = std::string(how) + " " + (watched != nullptr ? "the block of " + std::string(watched->what)
                                                            : std::string("a block of qel_dev's (a TString's text)"));
  }
  return true;
}

void __cdecl WatchedFree(void* block) {
  if (!Refused(block, "free()d")) std::free(block);
}

void* __cdecl WatchedRealloc(void* block, size_t size) {
  if (Refused(block, "realloc()ed")) return nullptr;
  return std::realloc(block, size);
}

BOOL WINAPI WatchedHeapFree(HANDLE heap, DWORD flags, void* block) {
  if (Refused(block, "HeapFree()d")) return FALSE;
  return HeapFree(heap, flags, block);
}

struct Route {
  const char* dll;
  const char* function;
  void* replacement;
};
const Route kPluginRoutes[] = {
    {"msvcrt.dll", "free", reinterpret_cast<void*>(&WatchedFree)},
    {"msvcrt.dll", "realloc", reinterpret_cast<void*>(&WatchedRealloc)},
    {"kernel32.dll", "HeapFree", reinterpret_cast<void*>(&WatchedHeapFree)},
};
const Route kQelDevRoutes[] = {
    {"msvcrt.dll", "malloc", reinterpret_cast<void*>(&QelDevMalloc)},
    {"msvcrt.dll", "calloc", reinterpret_cast<void*>(&QelDevCalloc)},
    {"msvcrt.dll", "realloc", reinterpret_cast<void*>(&QelDevRealloc)},
    {"msvcrt.dll", "free", reinterpret_cast<void*>(&QelDevFree)},
};

// Points the module's imports named in routes at their replacements.
template <size_t count>
void RouteImports(HMODULE module, const Route (&routes)[count]) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return;
  for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); import->Name != 0;
       ++import) {
    const char* dll = reinterpret_cast<const char*>(base + import->Name);
    if (import->OriginalFirstThunk == 0) continue;  // no names to go by
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const char* function = reinterpret_cast<const char*>(
          reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
      for (const Route& route : routes) {
        if (lstrcmpiA(dll, route.dll) != 0 || std::strcmp(function, route.function) != 0) continue;
        DWORD old = 0;
        if (VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old)) {
          slots->u1.Function = reinterpret_cast<DWORD_PTR>(route.replacement);
          VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
        }
      }
    }
  }
}

}  // namespace

std::string DamagedHeap() {
  if (!HeapValidate(CrtHeap(), 0, nullptr)) return "the C run-time heap";
  if (!HeapValidate(GetProcessHeap(), 0, nullptr)) return "the process heap";
  return "";
}

long long HeapBytesInUse() { return BytesInUse(CrtHeap()) + BytesInUse(GetProcessHeap()); }

void BlockWatch::Route(HMODULE module) { RouteImports(module, kPluginRoutes); }

void BlockWatch::TrackQelDev(HMODULE qelDev) { RouteImports(qelDev, kQelDevRoutes); }

const TString* BlockWatch::TextOf(const ErrorCluster& error) {
  return &reinterpret_cast<const ClusterLayout*>(&error)->source;
}

void BlockWatch::Watch(const std::vector<Watched>& texts) {
  g_watched = texts;
  g_misuse.clear();
  g_guarded.clear();
  g_guarded.reserve(texts.size());
  for (const Watched& watched : texts) {
    TStringLayout& text = LayoutOf(watched.text);
    if (text.text == nullptr || text.text == EmptyText() || !QelDevHeld().Holds(text.text)) continue;
    auto* block = static_cast<char*>(std::malloc(text.length + 1 + kGuardBytes));
    if (block == nullptr) continue;
    std::memcpy(block, text.text, text.length + 1);
    std::memset(block + text.length + 1, kGuardByte, kGuardBytes);
    QelDevFree(text.text);
    QelDevHeld().Add(block);
    text.text = block;
    g_guarded.push_back({watched.text, watched.what, block, text.length});
  }
}

std::string BlockWatch::Overrun() {
  std::string overrun;
  for (const GuardedText& guarded : g_guarded) {
    const TStringLayout& text = LayoutOf(guarded.text);
    // A text the plug-in changed through its members is its own business.
    if (text.text != guarded.block || text.length != guarded.length || !overrun.empty()) continue;
    const char* past = guarded.block + text.length;
    if (*past != '\0') overrun = guarded.what;
    for (size_t i = 1; i <= kGuardBytes && overrun.empty(); ++i) {
      if (static_cast<unsigned char>(past[i]) != kGuardByte) overrun = guarded.what;
    }
  }
  g_guarded.clear();
  return overrun;
}

std::string BlockWatch::Misuse() {
  std::string misuse = g_misuse;
  for (const Watched& watched : g_watched) {
    TStringLayout& text = LayoutOf(watched.text);
    if (text.text == EmptyText() || text.text == nullptr) continue;
    if (!LiveBlock(text.text)) {
      if (misuse.empty()) misuse = std::string("freed the block of ") + watched.what;
      text.text = const_cast<char*>(EmptyText());
      text.length = 0;
    }
  }
  g_watched.clear();
  g_misuse.clear();
  return misuse;
}

}  // namespace station
