// FailureList.h - the address caches' failure list, emptied at attach and at unload.
#pragma once

// AddressCache::FailureList is an exported array of a fixed type, so the runtime has
// built it (ten empty names, nothing allocated) before the attach routine runs. Emptying
// it releases every name and the count: at attach in its place in the attach order, at
// unload so that the runtime's own later destruction has nothing to free.
void EmptyFailureList();
