// The substitute host's memory manager and the LVRTTable that exports it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#if defined(_WIN32)
#include <windows.h>
#endif

#include "LVHost.h"
#include "LVRTTable.h"

namespace lvhost {
namespace {

// Serves resize and dispose calls arriving through LVRTTable from one process-wide Manager, which
// holds the live handles, the call log and the pending faults. A table call takes the lock, lets a
// pending fault decide first, then checks its arguments, passes the work to Reshape or Release and
// logs the result. NewBlock and Free go straight to Reshape and Release, so they share the
// live-handle records but neither use up faults nor appear in the log.
constexpr unsigned char kFreshByte = 0xA5;
constexpr size_t kCountBytes = sizeof(int32_t);

struct Fault {
  int remaining = 0;  // calls left up to and including the one that fails; 0: none
  MgErr code = 0;

  // Armed with 3, it returns false twice and true on the third call, which leaves 0. Testing for 0
  // first keeps an idle fault from counting down.
  bool Fires() { return remaining != 0 && --remaining == 0; }
};

#if defined(_WIN32)
// GCC's win32 thread model, which the Windows build uses, has no std::mutex.
class Lock {
 public:
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};
#else
using Lock = std::mutex;
#endif

struct Manager {
  Lock lock;
  std::unordered_map<const void*, size_t> live;  // handle -> bytes of its block
  std::vector<Call> calls;
  Fault resizeFault;
  Fault disposeFault;
};

Manager& State() {
  static Manager manager;
  return manager;
}

// Ends the process instead of returning a code, so a stale or foreign handle never reaches realloc
// or free.
[[noreturn]] void Misuse(const char* what, const void* handle) {
  std::fprintf(stderr, "lvhost: %s (handle %p)\n", what, handle);
  std::fflush(stderr);
  std::abort();
}

// Allocates *handle, or resizes the live handle it holds, keeping the old bytes and
// filling the new ones. The caller holds the lock. False when memory runs out.
bool Reshape(Manager& m, UHandle* handle, size_t bytes) {
  if (*handle == nullptr) {
    void* block = std::malloc(bytes);
    UHandle fresh = static_cast<UHandle>(std::malloc(sizeof(void*)));
    // Either allocation may be the one that failed; free accepts null, so both go back without a
    // check.
    if (block == nullptr || fresh == nullptr) {
      std::free(block);
      std::free(fresh);
      return false;
    }
    std::memset(block, kFreshByte, bytes);
    *fresh = block;
    m.live[fresh] = bytes;
    *handle = fresh;
    return true;
  }
  // The look-up compares addresses only, so a dead handle is caught before it is dereferenced.
  auto entry = m.live.find(*handle);
  if (entry == m.live.end()) Misuse("resize of a handle that is not live", *handle);
  // Only the block may move; the handle keeps its address, so copies of it stay usable. A failed
  // realloc leaves the old block and its recorded size intact.
  void* block = std::realloc(**handle, bytes);
  if (block == nullptr) return false;
  // Growing from 12 to 20 bytes fills bytes 12 to 19; shrinking fills nothing.
  if (bytes > entry->second)
    std::memset(static_cast<char*>(block) + entry->second, kFreshByte, bytes - entry->second);
  **handle = block;
  entry->second = bytes;
  return true;
}

void Release(Manager& m, UHandle handle) {
  auto entry = m.live.find(handle);
  if (entry == m.live.end()) Misuse("dispose of a handle that is not live", handle);
  m.live.erase(entry);
  // The block goes first, because its address is stored in the handle freed next.
  std::free(*handle);
  std::free(handle);
}

constexpr MgErr kMemoryFull = 2;  // LabVIEW's "memory is full"
constexpr MgErr kArgumentError = 1;

MgErr HostNumericArrayResize(int32_t typeCode, int32_t numDims, UHandle* handle, int32_t count) {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  Call call{CallKind::Resize, handle ? *handle : nullptr, typeCode, count, 0};
  // A fault outranks the argument check, so calls with bad arguments count towards it too.
  if (m.resizeFault.Fires()) {
    call.result = m.resizeFault.code;
  } else if (handle == nullptr || numDims != 1 || count < 0 || ElementSize(typeCode) == 0) {
    call.result = kArgumentError;
  } else {
    // In 64 bits: on a 32-bit host count * 8 wraps and would pass for a tiny block.
    const uint64_t bytes = kCountBytes + uint64_t(count) * uint64_t(ElementSize(typeCode));
    // Three Float64 elements need 4 + 3 * 8 = 28 bytes, and a count of 0 still keeps a 4-byte
    // block. The count itself is not stored here: in a new block those 4 bytes hold the fill until
    // the caller writes them.
    if (bytes > SIZE_MAX || !Reshape(m, handle, size_t(bytes))) call.result = kMemoryFull;
  }
  m.calls.push_back(call);
  return call.result;
}

MgErr HostDSDisposeHandle(UHandle handle) {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  Call call{CallKind::Dispose, handle, 0, 0, 0};
  // An injected failure leaves the handle live, so the caller still owns it. Without one, a null
  // handle succeeds and is logged.
  if (m.disposeFault.Fires()) {
    call.result = m.disposeFault.code;
  } else if (handle != nullptr) {
    Release(m, handle);
  }
  m.calls.push_back(call);
  return call.result;
}

}  // namespace

int32_t ElementSize(int32_t typeCode) {
  switch (typeCode) {
    case LVTypeInt8: case LVTypeUInt8: return 1;
    case LVTypeInt16: case LVTypeUInt16: return 2;
    case LVTypeInt32: case LVTypeUInt32: case LVTypeFloat32: return 4;
    case LVTypeFloat64: return 8;
    default: return 0;
  }
}

size_t LiveHandles() {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  return m.live.size();
}

bool IsLive(const void* handle) {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  return m.live.count(handle) != 0;
}

void FailResize(int nth, MgErr code) {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  m.resizeFault = Fault{nth, code};
}

void FailDispose(int nth, MgErr code) {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  m.disposeFault = Fault{nth, code};
}

// Takes no lock itself, since both setters take it and it is not recursive.
void ClearFaults() {
  FailResize(0, 0);
  FailDispose(0, 0);
}

std::vector<Call> Calls() {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  return m.calls;
}

void ClearCalls() {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  m.calls.clear();
}

UHandle NewBlock(int32_t typeCode, int32_t count, const void* values) {
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  size_t elements = size_t(count) * size_t(ElementSize(typeCode));
  UHandle handle = nullptr;
  if (!Reshape(m, &handle, kCountBytes + elements)) Misuse("out of memory making a block", nullptr);
  // Unlike a resize, this stores the count; without values the elements keep the fill byte.
  std::memcpy(*handle, &count, kCountBytes);
  if (values != nullptr && elements != 0)
    std::memcpy(static_cast<char*>(*handle) + kCountBytes, values, elements);
  return handle;
}

void Free(const void* handle, int levels) {
  if (handle == nullptr) return;
  UHandle h = static_cast<UHandle>(const_cast<void*>(handle));
  // Nested handles are read out of this block, so they must go before it. The recursion also has
  // to finish before the lock is taken, as each call locks for itself.
  if (levels > 0) {
    for (int32_t i = 0; i < DimSize(h); ++i) Free(ElementHandle(h, i), levels - 1);
  }
  Manager& m = State();
  std::lock_guard<Lock> guard(m.lock);
  Release(m, h);
}

}  // namespace lvhost

// The table LabVIEW's import library looks for in the host executable.
extern "C" {
#if defined(_WIN32)
__declspec(dllexport)
#endif
LVRuntimeTable LVRTTable = {sizeof(LVRuntimeTable), &lvhost::HostNumericArrayResize,
                            &lvhost::HostDSDisposeHandle};
}
