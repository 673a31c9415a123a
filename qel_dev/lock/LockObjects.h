// LockObjects.h - the station lock's kernel objects, opened at attach and closed at unload.
#pragma once

// Creates, or opens when another process made them first, the mutex ResourceLockName, the
// mapping ResourceLockBlockName (ResourceLock.h) and its view, in this order; a handle that cannot be made
// stays null, and ResourceLock reports it when it is used.
void OpenLockObjects();
// Closes what OpenLockObjects made, in the reverse order.
void CloseLockObjects();
