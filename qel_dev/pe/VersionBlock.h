// VersionBlock.h - the structure of a version-information block, checked as plain data.
//
// The platform's version queries trust every length in the block: a root length past the
// block's end made them write far behind it. Only a block that passes this check may be
// queried. Needs no Windows and builds everywhere.
#pragma once

#include <stddef.h>

// True when the first size bytes of block hold a well-formed 32-bit version block: the
// root and every node below it lie within the block and within their parents, each node
// is at least a header long, each key ends inside its node, each binary value fits its
// node and each text value ends inside it.
bool IsWellFormedVersionBlock(const unsigned char* block, size_t size);
