// StringTableModule.h - a resource-only 32-bit Windows module that holds one string
// table, as qel_dev.rsc is, made from its strings without a compiler or linker.
//
// The image: DOS and PE headers, one ".rsrc" section with the resource directory (type 6,
// one block of sixteen strings per name, language neutral) and the blocks. No code, no
// entry point, no imports, so loading it runs nothing.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace pe {

// strings: string ID -> text in UTF-16; an empty text is left out, as a string table
// cannot hold one. Every text must have fewer than 65536 units.
std::vector<unsigned char> StringTableModule(const std::map<unsigned, std::u16string>& strings);

}  // namespace pe
