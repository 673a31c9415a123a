// ThreadLocals.cpp - the module's own emulated thread-locals, in place of libgcc's.
//
// GCC reaches every thread_local (and libstdc++'s per-thread exception state) through
// __emutls_get_address. libgcc's version allocates a TLS slot that it never frees and
// keeps each thread's objects until that thread ends, so every load of a module left a
// slot and a block behind. This one keeps the same contract per object, records every
// thread's block in one list, frees a thread's block when the thread ends, and frees all
// of them and the slot at unload.
#include "ModuleRuntime.h"
#include "OutOfMemory.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// The control record GCC emits for each thread-local (libgcc's layout).
struct EmulatedObject {
  unsigned size;
  unsigned align;
  union {
    unsigned index;  // 1-based, 0 until first use
    void* unused;
  } loc;
  const void* initialValue;  // null: zero-filled
};

// One thread's objects, by index - 1.
struct ThreadBlock {
  ThreadBlock* next;
  ThreadBlock* previous;
  unsigned count;
  void** objects;
};

SRWLOCK lock = SRWLOCK_INIT;
DWORD slot = TLS_OUT_OF_INDEXES;
unsigned indicesGiven = 0;
ThreadBlock* blocks = nullptr;

void* NewObject(const EmulatedObject& object) {
  size_t align = object.align > sizeof(void*) ? object.align : sizeof(void*);
  void* storage = _aligned_malloc(object.size ? object.size : 1, align);
  if (!storage) qel_runtime::OutOfMemory("a thread-local object");
  if (object.initialValue)
    memcpy(storage, object.initialValue, object.size);
  else
    memset(storage, 0, object.size);
  return storage;
}

void FreeBlock(ThreadBlock* block) {
  for (unsigned i = 0; i < block->count; ++i) _aligned_free(block->objects[i]);
  free(block->objects);
  free(block);
}

void Unlink(ThreadBlock* block) {
  if (block->previous) block->previous->next = block->next;
  else blocks = block->next;
  if (block->next) block->next->previous = block->previous;
}

// Under the lock: the slot, taken on first use (and again after a release).
DWORD SlotLocked() {
  if (slot == TLS_OUT_OF_INDEXES) {
    DWORD taken = TlsAlloc();
    if (taken == TLS_OUT_OF_INDEXES) qel_runtime::OutOfMemory("no thread-local storage slot left");
    __atomic_store_n(&slot, taken, __ATOMIC_RELEASE);
  }
  return slot;
}

unsigned IndexOf(EmulatedObject* object) {
  unsigned index = __atomic_load_n(&object->loc.index, __ATOMIC_ACQUIRE);
  if (index != 0) return index;
  AcquireSRWLockExclusive(&lock);
  index = object->loc.index;
  if (index == 0) {
    index = ++indicesGiven;
    __atomic_store_n(&object->loc.index, index, __ATOMIC_RELEASE);
  }
  ReleaseSRWLockExclusive(&lock);
  return index;
}

// This thread's block, made or grown to hold index.
ThreadBlock* BlockHolding(DWORD tlsSlot, ThreadBlock* block, unsigned index) {
  AcquireSRWLockExclusive(&lock);
  if (!block) {
    block = static_cast<ThreadBlock*>(calloc(1, sizeof(ThreadBlock)));
    if (!block) qel_runtime::OutOfMemory("a thread's block of thread-locals");
    block->next = blocks;
    if (blocks) blocks->previous = block;
    blocks = block;
  }
  // Room for every index given so far, so a thread seldom grows its block twice.
  unsigned count = indicesGiven > index ? indicesGiven : index;
  void** objects = static_cast<void**>(realloc(block->objects, count * sizeof(void*)));
  if (!objects) qel_runtime::OutOfMemory("a thread's block of thread-locals");
  memset(objects + block->count, 0, (count - block->count) * sizeof(void*));
  block->objects = objects;
  block->count = count;
  ReleaseSRWLockExclusive(&lock);
  TlsSetValue(tlsSlot, block);
  return block;
}

DWORD CurrentSlot() {
  DWORD current = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
  if (current != TLS_OUT_OF_INDEXES) return current;
  AcquireSRWLockExclusive(&lock);
  current = SlotLocked();
  ReleaseSRWLockExclusive(&lock);
  return current;
}

// A thread that ends gives its objects back (after the runtime's thread-exit callbacks,
// which run the thread_local destructors: this callback sits after theirs).
void NTAPI AtThreadExit(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_DETACH) return;
  DWORD current = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
  if (current == TLS_OUT_OF_INDEXES) return;
  ThreadBlock* block = static_cast<ThreadBlock*>(TlsGetValue(current));
  if (!block) return;
  TlsSetValue(current, nullptr);
  AcquireSRWLockExclusive(&lock);
  Unlink(block);
  ReleaseSRWLockExclusive(&lock);
  FreeBlock(block);
}

}  // namespace

extern "C" {

__attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK qelThreadLocalsAtThreadExit =
    AtThreadExit;

void* __emutls_get_address(EmulatedObject* object) {
  // The slot read must not change what GetLastError says to the code that reads a
  // thread-local between a failing call and its check.
  DWORD lastError = GetLastError();
  unsigned index = IndexOf(object);
  DWORD tlsSlot = CurrentSlot();
  ThreadBlock* block = static_cast<ThreadBlock*>(TlsGetValue(tlsSlot));
  if (!block || block->count < index) block = BlockHolding(tlsSlot, block, index);
  void*& cell = block->objects[index - 1];
  if (!cell) cell = NewObject(*object);
  SetLastError(lastError);
  return cell;
}

// For thread-locals defined in several objects (common symbols): the largest size and
// alignment win, and an initial value only of that size.
void __emutls_register_common(EmulatedObject* object, unsigned size, unsigned align,
                              const void* initialValue) {
  if (object->size < size) {
    object->size = size;
    object->initialValue = nullptr;
  }
  if (object->align < align) object->align = align;
  if (initialValue && size == object->size) object->initialValue = initialValue;
}

void QelReleaseThreadLocals() {
  AcquireSRWLockExclusive(&lock);
  while (blocks) {
    ThreadBlock* block = blocks;
    Unlink(block);
    FreeBlock(block);
  }
  if (slot != TLS_OUT_OF_INDEXES) {
    TlsFree(slot);
    slot = TLS_OUT_OF_INDEXES;
  }
  ReleaseSRWLockExclusive(&lock);
}

}  // extern "C"
