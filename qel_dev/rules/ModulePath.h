// ModulePath.h - the full path of a loaded module, never cut: this program's path and the
// module that holds an address, for qel_dev, the station tool and the tests alike.
#pragma once

#include <string>

namespace qel {

// The path from which module was loaded (null: the process's executable). The buffer grows
// until the name fits, so a path past the 260-character limit comes back whole; the result
// is empty when the platform cannot name the module, never a cut path.
std::string ModulePath(void* module);

// The module that holds address (without taking a reference to it), or null.
void* ModuleHolding(const void* address);

}  // namespace qel
