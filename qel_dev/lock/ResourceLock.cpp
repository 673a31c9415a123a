// ResourceLock.cpp - the station-wide device lock and the stamp of its last owner.
#include "ResourceLock.h"

#include <windows.h>

#include <stdint.h>

#include "ErrorCodes.h"
#include "StateCache.h"
#include "lock/LockObjects.h"
#include "lifetime/ModuleHandle.h"

void* ResourceLock::LockHandle = nullptr;
void* ResourceLock::SharedMemHandle = nullptr;
void* ResourceLock::SharedMemAddress = nullptr;
bool ResourceLock::SharedMemStatus = false;

namespace {

// The load address alone cannot tell two processes apart: a DLL maps at the same address
// in every process that loads it. The owner stamp holds the load address with the process
// id folded in, as it always has; that alone collides when two bases differ by exactly
// the xor of two live process ids, so the next word (reserved, zero from creation) holds
// the process id itself. Together they name one live instance.
uint32_t InstanceStamp() {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ModuleHandle)) ^
         static_cast<uint32_t>(GetCurrentProcessId());
}

// A 32-bit word of the block; the owner's are touched only under the mutex.
volatile uint32_t* BlockWord(unsigned offset) {
  return static_cast<volatile uint32_t*>(ResourceLock::SharedMemAddress) + offset / sizeof(uint32_t);
}

bool StampIsOurs() {
  return *BlockWord(ResourceLockOwnerStampOffset) == InstanceStamp() &&
         *BlockWord(ResourceLockOwnerProcessOffset) == GetCurrentProcessId();
}

void StampBlock() {
  *BlockWord(ResourceLockOwnerStampOffset) = InstanceStamp();
  *BlockWord(ResourceLockOwnerProcessOffset) = GetCurrentProcessId();
}

// How many ResourceLock objects of this process hold the mutex: it is recursive, and the
// holder record stays until the last of them lets go. Only the holding thread touches it.
unsigned HoldingObjects = 0;

void RecordHolder(uint32_t processId, uint32_t acquiredTick) {
  BlockWord(ResourceLockHolderOffset)[0] = processId;
  BlockWord(ResourceLockHolderOffset)[1] = acquiredTick;
}

// Every path on which the mutex becomes ours.
void Acquired() {
  if (HoldingObjects++ == 0) RecordHolder(GetCurrentProcessId(), GetTickCount());
}

}  // namespace

void OpenLockObjects() {
  ResourceLock::LockHandle = CreateMutexA(nullptr, FALSE, ResourceLockName);
  ResourceLock::SharedMemHandle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                     ResourceLockBlockSize, ResourceLockBlockName);
  if (ResourceLock::SharedMemHandle != nullptr) {
    ResourceLock::SharedMemAddress =
        MapViewOfFile(ResourceLock::SharedMemHandle, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  }
}

void CloseLockObjects() {
  if (ResourceLock::SharedMemAddress != nullptr) UnmapViewOfFile(ResourceLock::SharedMemAddress);
  if (ResourceLock::SharedMemHandle != nullptr) CloseHandle(ResourceLock::SharedMemHandle);
  if (ResourceLock::LockHandle != nullptr) CloseHandle(ResourceLock::LockHandle);
  ResourceLock::SharedMemAddress = nullptr;
  ResourceLock::SharedMemHandle = nullptr;
  ResourceLock::LockHandle = nullptr;
}

ResourceLock::ResourceLock(ErrorCluster* error, bool lockNow) : Locked(false) {
  if (error->Status()) return;
  if (lockNow) {
    Lock(error);
  } else if (LockHandle == nullptr) {
    error->SetError(ErrorCodes::LockFailed, "QEL_DEV.dll Resource Lock not Found!");
  }
}

ResourceLock::~ResourceLock() { UnLock(); }

void ResourceLock::Lock(ErrorCluster* error) {
  if (error->Status() || Locked) return;
  if (LockHandle == nullptr) {
    error->SetError(ErrorCodes::LockFailed, "QEL_DEV.dll Resource Lock not Found!");
    return;
  }
  if (SharedMemAddress == nullptr) {
    error->SetError(ErrorCodes::NotAvailable,
                    "QEL_DEV.dll Resource Lock - Shared Memory NOT Found!");
    return;
  }
  switch (WaitForSingleObject(LockHandle, ResourceLockWaitMs)) {
    case WAIT_OBJECT_0:
      Locked = true;
      Acquired();
      // Another instance may have changed the device since this one last held the lock.
      if (SharedMemStatus && StampIsOurs()) return;
      StampBlock();
      StateCache::InvalidateAll();
      SharedMemStatus = true;
      return;
    case WAIT_ABANDONED:
      // The mutex is ours now, but what its last owner left behind is unknown. A thread of
      // this process that ended holding it left its holds counted: none of them is held.
      Locked = true;
      HoldingObjects = 0;
      Acquired();
      error->SetError(ErrorCodes::LockFailed, "QEL_DEV.dll Resource Lock in a Undefined State!");
      return;
    case WAIT_TIMEOUT:
      Locked = false;
      error->SetError(ErrorCodes::LockFailed, "QEL_DEV.dll Resource Lock Timeout!");
      return;
    default:
      Locked = false;
      error->SetError(ErrorCodes::LockFailed,
                      "QEL_DEV.dll Resource Lock request returned unexpected response!");
      return;
  }
}

void ResourceLock::UnLock() {
  if (!Locked) return;
  // Cleared while the mutex is still ours; put back if the release fails.
  const uint32_t processId = BlockWord(ResourceLockHolderOffset)[0];
  const uint32_t acquiredTick = BlockWord(ResourceLockHolderOffset)[1];
  if (--HoldingObjects == 0) RecordHolder(0, 0);
  if (ReleaseMutex(LockHandle)) {
    Locked = false;
  } else if (HoldingObjects++ == 0) {
    RecordHolder(processId, acquiredTick);
  }
}
