/*
 * Reports faults to the parent as they are raised, before any handler in the plug-in can swallow
 * them. OnFirstChance sees each exception first, sorts out those that do not concern the plug-in,
 * and sends the rest through ReportFault. It judges by state the other functions keep: the open
 * call, the main thread and the address ranges of the loaded plug-in images. These must be kept up
 * to date around each call, load and unload.
 */
#include "FirstChanceFaults.h"

#include <cstdio>
#include <cstring>

#include "CycleReport.h"

namespace station {
namespace {

// What C++ run-times raise for a throw: the Visual C++ one, and GCC's with SEH unwinding.
const DWORD kVisualCppException = 0xE06D7363;
const DWORD kGccSehException = 0x20474343;
// A child that faults in a loop says so in its first few records.
const int kFaultsSent = 16;

// A half-open range, end being one past the last byte; a free slot has two null pointers and so
// contains no address.
struct Image {
  const char* begin;
  const char* end;
};

const char* volatile g_openCall = nullptr;
DWORD g_mainThread = 0;
Image g_images[4];  // a controller and its device library, each maybe loaded twice
void* g_handler = nullptr;
LONG g_faultsSent = 0;

bool InPluginImage(const void* address) {
  const char* at = static_cast<const char*>(address);
  for (const Image& image : g_images) {
    if (at >= image.begin && at < image.end) return true;
  }
  return false;
}

// Only observes: it returns EXCEPTION_CONTINUE_SEARCH on every path, so the exception goes on to
// the handlers it would have met anyway.
LONG CALLBACK OnFirstChance(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  const DWORD code = record.ExceptionCode;
  // Success and information codes (debug output, thread names) are no faults.
  if ((code & 0x80000000u) == 0 || code == kVisualCppException || code == kGccSehException) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const char* call = g_openCall;
  const bool mainThread = GetCurrentThreadId() == g_mainThread;
  // Left out is a fault on the main thread, between calls and outside the plug-in's images. On
  // another thread a fault is reported wherever it lies.
  if (!InPluginImage(record.ExceptionAddress) && call == nullptr && mainThread) return EXCEPTION_CONTINUE_SEARCH;
  // Several threads may fault at once, hence the interlocked count; the sixteenth fault is still
  // sent, the seventeenth is not.
  if (InterlockedIncrement(&g_faultsSent) > kFaultsSent) return EXCEPTION_CONTINUE_SEARCH;
  char where[MAX_PATH + 32];
  DescribeAddress(record.ExceptionAddress, where, sizeof where);
  ReportFault(code, where, call, mainThread);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void WatchFirstChanceFaults() {
  // The first call fixes which thread counts as the main one, so it must come from that thread.
  if (g_mainThread == 0) g_mainThread = GetCurrentThreadId();
  // Removing and adding again puts the handler back at the head, before any that were registered
  // since.
  if (g_handler != nullptr) RemoveVectoredExceptionHandler(g_handler);
  g_handler = AddVectoredExceptionHandler(1, OnFirstChance);
}

// Only the pointer is kept, so the text must outlive the call it names.
void SetOpenCall(const char* call) { g_openCall = call; }
const char* OpenCall() { return g_openCall; }

void AddPluginImage(HMODULE module) {
  const auto* base = reinterpret_cast<const char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // A module handle is the address where the image is mapped; its headers there give the size in
  // memory.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  for (Image& image : g_images) {
    if (image.begin == nullptr || image.begin == base) {
      image = {base, base + nt->OptionalHeader.SizeOfImage};
      return;
    }
  }
}

void ForgetPluginImage(HMODULE module) {
  for (Image& image : g_images) {
    // Once the module is unloaded, something else may be mapped at its addresses, and faults there
    // would be taken for the plug-in's.
    if (image.begin == reinterpret_cast<const char*>(module)) image = {nullptr, nullptr};
  }
}

void DescribeAddress(const void* address, char* text, size_t size) {
  HMODULE module = nullptr;
  // The lookup must not raise the module's reference count, or a plug-in that faulted would stay
  // loaded after its release.
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(address), &module)) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    const char* name = std::strrchr(path, '\\');
    std::snprintf(text, size, "%s+0x%lX", name != nullptr ? name + 1 : path,
                  static_cast<unsigned long>(static_cast<const char*>(address) - reinterpret_cast<const char*>(module)));
  } else {
    std::snprintf(text, size, "%p", address);
  }
}

}  // namespace station
