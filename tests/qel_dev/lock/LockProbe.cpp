// LockProbe.cpp - one scenario of the station lock per run, in a fresh process.
//
// resource_lock_probe <scenario> [arguments]. Prints one line per observation, which the
// tests compare with the transcript they expect; exits 2 for an unknown scenario.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "LockProbeShared.h"
#include "ProbeOutput.h"
#include "StationLock.h"
#include "ResourceLock.h"
#include "StateCache.h"
#include "Thread.h"

namespace {

using testing_support::Say;

void SayError(const char* what, const ErrorCluster& error) {
  if (error.Status()) {
    Say("%s: error %ld %s", what, error.Code(), error.Source().CStr());
  } else {
    Say("%s: no error", what);
  }
}

const char* LockState() { return testing_support::StationLockState(); }

OwnerStamp OwnStamp() {
  return InstanceStampOf(reinterpret_cast<uintptr_t>(GetModuleHandleA("qel_dev.dll")),
                         GetCurrentProcessId());
}

void SayStamp() {
  OwnerStamp stamp = SharedBlock().Stamp();
  Say("stamp: %s", stamp == OwnStamp() ? "own" : stamp == OwnerStamp{0, 0} ? "none" : "other");
}

// The holder record of the block: this process with a tick of acquisition, or nobody.
void SayHolder() {
  SharedBlock block;
  if (block.HolderProcess() == 0 && block.HolderTick() == 0) {
    Say("holder: nobody");
  } else {
    Say("holder: %s", block.HolderProcess() == GetCurrentProcessId() && block.HolderTick() != 0
                          ? "this process" : "other");
  }
}

// A value read from the device, cached; valid only while caching is on and nothing
// invalidated it.
Value_StateCache<long> deviceValue;
const long kDeviceValue = 1234;

void MakeCacheValid() {
  ErrorCluster noError;
  deviceValue.Update(&noError, kDeviceValue);
}

void SayCache() { Say("cache: %s", deviceValue.Valid(kDeviceValue) ? "valid" : "invalid"); }

// A thread of this process that holds the mutex directly until Release.
class HolderThread {
 public:
  HolderThread()
      : taken_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = qel::Thread([this] {
      HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, ResourceLockName);
      WaitForSingleObject(mutex, INFINITE);
      SetEvent(taken_);
      WaitForSingleObject(release_, INFINITE);
      ReleaseMutex(mutex);
      CloseHandle(mutex);
    });
    WaitForSingleObject(taken_, INFINITE);
  }
  ~HolderThread() { Release(); }
  HolderThread(const HolderThread&) = delete;
  HolderThread& operator=(const HolderThread&) = delete;

  void Release() {
    if (!thread_.Joinable()) return;
    SetEvent(release_);
    thread_.Join();
    CloseHandle(taken_);
    CloseHandle(release_);
  }

 private:
  HANDLE taken_;
  HANDLE release_;
  qel::Thread thread_;
};

HANDLE OpenNamedEvent(const char* name) {
  return OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name);
}

// --- scenarios ------------------------------------------------------------------------

// The block already holds this instance's stamp, yet the first acquisition invalidates.
int FirstLock(const std::vector<std::string>&) {
  {
    HolderThread holder;  // the stamp is written only under the mutex
    SharedBlock().SetStamp(OwnStamp());
  }
  SayStamp();
  MakeCacheValid();
  SayCache();
  ErrorCluster error;
  ResourceLock lock(&error, true);
  SayError("lock", error);
  SayCache();
  SayStamp();
  return 0;
}

// With no other instance in between, a later acquisition keeps the caches.
int Relock(const std::vector<std::string>&) {
  ErrorCluster error;
  ResourceLock lock(&error, true);
  lock.UnLock();
  Say("after unlock: %s", LockState());
  MakeCacheValid();
  lock.Lock(&error);
  SayError("lock again", error);
  Say("while locked: %s", LockState());
  SayCache();
  SayStamp();
  return 0;
}

// The owning thread takes the lock again at once; each object gives back its own hold.
int Recursive(const std::vector<std::string>&) {
  ErrorCluster error;
  ResourceLock outer(&error, true);
  MakeCacheValid();
  {
    ResourceLock inner(&error, true);
    SayError("inner", error);
    SayCache();
    SayStamp();
    SayHolder();
  }
  Say("after inner: %s", LockState());
  SayHolder();
  outer.UnLock();
  Say("after outer: %s", LockState());
  SayHolder();
  return 0;
}

int LockTwice(const std::vector<std::string>&) {
  ErrorCluster error;
  ResourceLock lock(&error, true);
  lock.Lock(&error);
  SayError("second lock", error);
  lock.UnLock();
  Say("after one unlock: %s", LockState());
  return 0;
}

int UnlockTwice(const std::vector<std::string>&) {
  ErrorCluster error;
  ResourceLock outer(&error, true);
  ResourceLock inner(&error, true);
  inner.UnLock();
  inner.UnLock();
  Say("after inner unlocked twice: %s", LockState());
  outer.UnLock();
  Say("after outer: %s", LockState());
  return 0;
}

// lockNow false neither waits for a held mutex nor takes a free one.
int LockLater(const std::vector<std::string>&) {
  ErrorCluster error;
  {
    HolderThread holder;
    ResourceLock lock(&error, false);
    SayError("constructed while held", error);
  }
  ResourceLock lock(&error, false);
  SayError("constructed while free", error);
  Say("after construction: %s", LockState());
  return 0;
}

// An error already in the cluster: no wait, no acquisition, the error kept.
int ErrorFirst(const std::vector<std::string>&) {
  ErrorCluster error(true, 5003, "earlier failure");
  {
    HolderThread holder;
    ResourceLock lock(&error, true);
    lock.Lock(&error);
    Say("returned while held");
  }
  {
    ResourceLock lock(&error, true);
    lock.Lock(&error);
    Say("while free: %s", LockState());
  }
  Say("after destruction: %s", LockState());
  SayError("cluster", error);
  return 0;
}

// A thread that took the lock ends without giving it back.
int AbandonedByThread(const std::vector<std::string>&) {
  std::optional<ResourceLock> left;  // outlives its thread; its release there fails
  ErrorCluster holderError;
  qel::Thread([&] { left.emplace(&holderError, true); }).Join();
  SayError("holder", holderError);
  MakeCacheValid();

  ErrorCluster error;
  {
    ResourceLock lock(&error, true);
    SayError("next waiter", error);
    Say("while holding: %s", LockState());
    SayCache();
    SayHolder();
  }
  Say("after destruction: %s", LockState());
  SayHolder();
  return 0;
}

// Takes the lock and ends the process without giving it back, as a crash would.
int HoldAndExit(const std::vector<std::string>&) {
  ErrorCluster error;
  new ResourceLock(&error, true);  // never destroyed
  SayError("holder", error);
  TerminateProcess(GetCurrentProcess(), 0);
  return 1;
}

// The block holds the dead holder's stamp: an abandoned wait leaves it, and the caches.
int AbandonedByProcess(const std::vector<std::string>&) {
  MakeCacheValid();
  ErrorCluster error;
  {
    ResourceLock lock(&error, true);
    SayError("next waiter", error);
    Say("while holding: %s", LockState());
    SayStamp();
    SayCache();
  }
  Say("after destruction: %s", LockState());
  return 0;
}

// hold <release event>: holds the lock until the parent sets the event.
int Hold(const std::vector<std::string>& arguments) {
  HANDLE release = OpenNamedEvent(arguments.at(0).c_str());
  ErrorCluster error;
  ResourceLock lock(&error, true);
  SayError("holding", error);
  DWORD waited = WaitForSingleObject(release, 180000);
  Say("released by parent: %s", waited == WAIT_OBJECT_0 ? "yes" : "no");
  CloseHandle(release);
  return 0;
}

// lock-once: one acquisition, which stamps the block.
int LockOnce(const std::vector<std::string>&) {
  ErrorCluster error;
  ResourceLock lock(&error, true);
  SayError("lock", error);
  SayStamp();
  return 0;
}

// lock-at-base <address>: where this process's qel_dev lies against the address given,
// then one acquisition.
int LockAtBase(const std::vector<std::string>& arguments) {
  uintptr_t other = std::strtoul(arguments.at(0).c_str(), nullptr, 0);
  bool moved = reinterpret_cast<uintptr_t>(GetModuleHandleA("qel_dev.dll")) != other;
  Say("library: %s", moved ? "at another base" : "at the same base");
  return LockOnce(arguments);
}

// timeout <release event>: another process holds the lock past the limit. Then this one
// asks that process to let go and takes the lock with the same object.
int Timeout(const std::vector<std::string>& arguments) {
  ErrorCluster error;
  ResourceLock lock(&error, true);
  SayError("lock", error);
  Say("after the wait: %s", LockState());

  HANDLE release = OpenNamedEvent(arguments.at(0).c_str());
  SetEvent(release);
  CloseHandle(release);
  for (int tries = 0; tries < 1000 && std::strcmp(LockState(), "free") != 0; ++tries) Sleep(10);
  Say("holder let go: %s", LockState());
  ErrorCluster retry;
  lock.Lock(&retry);  // a no-op if the failed wait had left the object marked as holding
  SayError("retry", retry);
  Say("retry holds: %s", LockState());
  lock.UnLock();
  Say("after unlock: %s", LockState());
  return 0;
}

// stamped-by-other <go event> [collide]: holds a valid cache across another instance's
// acquisition. With "collide", bytes 0-3 of that instance's stamp are then set to this
// instance's own: the block as an instance leaves it whose load address differs from ours
// by exactly the xor of the two process ids.
int StampedByOther(const std::vector<std::string>& arguments) {
  HANDLE go = OpenNamedEvent(arguments.at(0).c_str());
  ErrorCluster error;
  ResourceLock lock(&error, true);
  lock.UnLock();
  MakeCacheValid();
  Say("ready");
  Say("go: %s", WaitForSingleObject(go, 60000) == WAIT_OBJECT_0 ? "yes" : "no");
  CloseHandle(go);
  if (arguments.size() > 1 && arguments[1] == "collide") {
    HolderThread holder;
    SharedBlock block;
    OwnerStamp stamp = block.Stamp();
    Say("other process: %s", stamp.process != GetCurrentProcessId() ? "yes" : "no");
    stamp.instance = OwnStamp().instance;
    block.SetStamp(stamp);
  }
  SayStamp();
  SayCache();
  lock.Lock(&error);
  SayError("lock", error);
  SayCache();
  SayStamp();
  return 0;
}

// The objects that attach could not make, as Lock reports them.
int MissingObjects(const std::vector<std::string>&) {
  void* const mutex = ResourceLock::LockHandle;
  void* const view = ResourceLock::SharedMemAddress;

  ResourceLock::LockHandle = nullptr;
  {
    ErrorCluster error;
    ResourceLock lock(&error, false);
    SayError("no mutex, constructed", error);
  }
  {
    ErrorCluster error;
    ResourceLock lock(&error, true);
    SayError("no mutex, locked", error);
  }
  ResourceLock::LockHandle = mutex;

  ResourceLock::SharedMemAddress = nullptr;
  {
    ErrorCluster error;
    ResourceLock lock(&error, true);
    SayError("no shared block", error);
    Say("no shared block: %s", LockState());
  }
  ResourceLock::SharedMemAddress = view;

  // A handle that is no waitable object makes the wait itself fail.
  HANDLE notWaitable =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, nullptr);
  ResourceLock::LockHandle = notWaitable;
  {
    ErrorCluster error;
    ResourceLock lock(&error, true);
    SayError("wait failed", error);
  }
  ResourceLock::LockHandle = mutex;
  CloseHandle(notWaitable);

  ErrorCluster error;
  ResourceLock lock(&error, true);
  SayError("restored", error);
  return 0;
}

// load <block name> <threads> <rounds>: each thread takes the lock rounds times and, while
// holding it, counts in a block that nothing else protects.
int Load(const std::vector<std::string>& arguments) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, arguments.at(0).c_str());
  auto* shared = static_cast<LoadCounters*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (shared == nullptr) {
    Say("no counter block");
    return 1;
  }
  int threads = std::atoi(arguments.at(1).c_str());
  int rounds = std::atoi(arguments.at(2).c_str());
  std::vector<qel::Thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([shared, rounds] {
      for (int round = 0; round < rounds; ++round) {
        ErrorCluster error;
        ResourceLock lock(&error, true);
        if (error.Status()) {
          InterlockedIncrement(&shared->errors);
          continue;
        }
        if (InterlockedExchange(&shared->inside, 1) != 0) InterlockedIncrement(&shared->overlaps);
        LONG count = shared->counter;
        if (round % 4 == 0) SwitchToThread();  // widen the window a lost update needs
        shared->counter = count + 1;
        InterlockedExchange(&shared->inside, 0);
      }
    });
  }
  for (qel::Thread& worker : workers) worker.Join();
  UnmapViewOfFile(shared);
  CloseHandle(mapping);
  Say("done");
  return 0;
}

struct Scenario {
  const char* name;
  int (*run)(const std::vector<std::string>&);
};

const Scenario kScenarios[] = {
    {"first-lock", FirstLock},
    {"relock", Relock},
    {"recursive", Recursive},
    {"lock-twice", LockTwice},
    {"unlock-twice", UnlockTwice},
    {"lock-later", LockLater},
    {"error-first", ErrorFirst},
    {"abandoned-by-thread", AbandonedByThread},
    {"hold-and-exit", HoldAndExit},
    {"abandoned-by-process", AbandonedByProcess},
    {"hold", Hold},
    {"lock-once", LockOnce},
    {"lock-at-base", LockAtBase},
    {"timeout", Timeout},
    {"stamped-by-other", StampedByOther},
    {"missing-objects", MissingObjects},
    {"load", Load},
};

}  // namespace

int main(int argc, char** argv) {
  StateCache::CacheEnable(true);
  if (argc < 2) return 2;
  std::vector<std::string> arguments(argv + 2, argv + argc);
  for (const Scenario& scenario : kScenarios) {
    if (std::strcmp(argv[1], scenario.name) == 0) return scenario.run(arguments);
  }
  Say("unknown scenario %s", argv[1]);
  return 2;
}
