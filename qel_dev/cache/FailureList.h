// FailureList.h - the address caches' failure list, made at attach and released at unload.
#pragma once

// AddressCache::FailureList is an exported array of a fixed type, so the runtime has
// built it (ten empty names, nothing allocated) before the attach routine runs: creating
// it empties it in its place in the attach order, and destroying it releases every name,
// which leaves the runtime's own later destruction nothing to free.
void CreateFailureList();
void DestroyFailureList();
