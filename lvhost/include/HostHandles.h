// HostHandles.h - the owner of a LabVIEW handle that the substitute host made, in the
// host's folder so that the product library (qel_dev/) includes nothing of the host.
#pragma once

#include "LVHost.h"
#include "UniqueAny.h"

namespace qel {

// levels as lvhost::Free counts them: lvhost::kPlainHandles for a string array,
// lvhost::kTableHandles for a string table.
template <typename T, int levels = 0>
struct HostHandleTraits : NullIsNone<T> { static void Close(T handle) { lvhost::Free(handle, levels); } };

template <typename T, int levels = 0>
using UniqueHostHandle = unique_any<HostHandleTraits<T, levels>>;

}  // namespace qel
