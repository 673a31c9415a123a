// ModuleRuntimeTest.cpp - what a DLL's runtime gives back at unload, and that its
// thread-locals keep their contract while it is loaded: initial values, zero fill,
// alignment, one value per thread, GetLastError left alone, exceptions inside the module.
// Each case loads the module afresh in this process; running out of slots is tried in a
// child process.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ChildProcess.h"
#include "ExitCodes.h"
#include "ProcessFootprint.h"
#include "Thread.h"

namespace {

class ThreadLocalsModule {
 public:
  ThreadLocalsModule() : module_(LoadLibraryA("thread_locals_module.dll")) {}
  ~ThreadLocalsModule() { Release(); }
  ThreadLocalsModule(const ThreadLocalsModule&) = delete;
  ThreadLocalsModule& operator=(const ThreadLocalsModule&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  void Release() {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
  }
  template <typename Function>
  Function* Get(const char* name) const {
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

TEST(ModuleRuntime, ThreadLocalsStartFromTheirInitialValuesInEveryThreadAndLoad) {
  for (int load = 0; load < 3; ++load) {
    ThreadLocalsModule module;
    ASSERT_TRUE(module.Loaded());
    auto* initial = module.Get<int()>("InitialValuesSeen");
    auto* count = module.Get<int(int)>("Count");
    EXPECT_EQ(1, initial()) << "load " << load;
    EXPECT_EQ(43, count(1)) << "load " << load;
    int seenThere = 0, initialThere = 0;
    qel::Thread([&] {
      initialThere = initial();
      seenThere = count(10);
    }).Join();
    EXPECT_EQ(1, initialThere) << "another thread starts from the initial values";
    EXPECT_EQ(52, seenThere);
    EXPECT_EQ(45, count(2)) << "this thread's value is its own";
  }
}

TEST(ModuleRuntime, ReadingAThreadLocalKeepsTheLastError) {
  ThreadLocalsModule module;
  ASSERT_TRUE(module.Loaded());
  auto* keep = module.Get<DWORD(DWORD)>("LastErrorAcrossThreadLocal");
  EXPECT_EQ(1234u, keep(1234));
  qel::Thread([&] { EXPECT_EQ(87u, keep(87)); }).Join();  // the first use in a thread too
}

// The module's slot, its threads' blocks and its runtime's semaphores, with threads that
// used thread-locals and ended while it was loaded.
TEST(ModuleRuntime, UnloadGivesBackSlotsMemoryAndHandles) {
  auto cycle = [] {
    ThreadLocalsModule module;
    if (!module.Loaded()) return false;
    auto* count = module.Get<int(int)>("Count");
    auto* throwAndCatch = module.Get<int()>("ThrowAndCatch");
    bool ok = throwAndCatch() == 1;
    for (int t = 0; t < 3; ++t) qel::Thread([&] { ok = ok && throwAndCatch() == 1 && count(1) == 43; }).Join();
    return ok && count(1) == 43;
  };
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(cycle());
  const qel::ProcessFootprint before = qel::MeasureProcessFootprint();
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(cycle()) << "cycle " << i;
  const qel::FootprintGrowth kept = qel::GrowthBetween(before, qel::MeasureProcessFootprint());
  EXPECT_EQ(0, kept.tlsSlots) << qel::Describe(kept);
  EXPECT_LE(kept.handles, 0) << qel::Describe(kept);
  EXPECT_LE(kept.liveThreads, 0) << qel::Describe(kept);
}

// An unnamed semaphore left open is unreachable once the module is gone, so it is closed
// with the runtime's; a named one is the caller's design and stays.
TEST(ModuleRuntime, UnloadClosesUnnamedSemaphoresTheModuleLeftOpenAndKeepsNamedOnes) {
  const std::wstring name = L"qel_dev test kept semaphore " + std::to_wstring(GetCurrentProcessId());
  HANDLE unnamed = nullptr, named = nullptr;
  {
    ThreadLocalsModule module;
    ASSERT_TRUE(module.Loaded());
    auto* leave = module.Get<HANDLE(const wchar_t*)>("LeaveSemaphoreOpen");
    unnamed = leave(nullptr);
    named = leave(name.c_str());
    ASSERT_NE(nullptr, unnamed);
    ASSERT_NE(nullptr, named);
  }
  EXPECT_FALSE(ReleaseSemaphore(unnamed, 1, nullptr)) << "the unnamed semaphore is still open";
  EXPECT_TRUE(ReleaseSemaphore(named, 1, nullptr)) << "the named semaphore was closed";
  CloseHandle(named);
}

// The module's semaphore closed by someone else (this program, not through the module's
// runtime) and its handle value given to an event: the module's release must not close
// the event.
TEST(ModuleRuntime, UnloadLeavesAHandleThatNoLongerNamesTheModulesSemaphore) {
  ThreadLocalsModule module;
  ASSERT_TRUE(module.Loaded());
  HANDLE semaphore = module.Get<HANDLE(const wchar_t*)>("LeaveSemaphoreOpen")(nullptr);
  ASSERT_NE(nullptr, semaphore);
  ASSERT_TRUE(CloseHandle(semaphore));
  // A new handle takes the lowest free value; a few tries find the freed one.
  HANDLE events[16] = {};
  HANDLE reused = nullptr;
  for (HANDLE& event : events) {
    event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (event == semaphore) {
      reused = event;
      break;
    }
  }
  ASSERT_NE(nullptr, reused) << "Windows gave the semaphore's value to none of 16 events";
  module.Release();
  EXPECT_TRUE(SetEvent(reused)) << "the release closed the event";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reused, 0));
  for (HANDLE event : events) {
    if (event != nullptr) CloseHandle(event);
  }
}

TEST(ModuleRuntime, NoThreadLocalSlotLeftEndsTheProcessAsOutOfMemory) {
  const testing_support::ChildResult result =
      testing_support::RunChild(testing_support::BinDirectory() + "slots_exhausted_probe.exe", {});
  ASSERT_TRUE(result.finished) << result.output;
  EXPECT_EQ(DWORD(qel::kExitOutOfMemory), result.exitCode) << result.output;
  EXPECT_NE(std::string::npos, result.output.find("slots taken")) << result.output;
  EXPECT_NE(std::string::npos,
            result.output.find("module runtime: out of memory: no thread-local storage slot left"))
      << result.output;
}

}  // namespace
