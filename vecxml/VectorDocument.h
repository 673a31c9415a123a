// VectorDocument.h - writes every combination of a TableView as an XML document.
#pragma once

#include <cstddef>

#include "ByteSink.h"
#include "TableView.h"

// The document, one item per line, every line ending in CR LF:
//   <root>
//   for each combination (last row fastest): <vector>, then per position j
//     <vector_element>NAME<value>VALUE</value></vector_element>
//   then the trailer directly followed by </vector>
//   </root>
// Names, values and trailer are copied as bytes up to their first NUL, without escaping;
// an LF inside them becomes CR LF as in every line end, so the bytes are those of a
// Windows text-mode stream. A row with no values shows an empty value.
//
// The table's order must be sound (FirstBadOrderPosition gives -1). The document streams
// through one block of bufferSize bytes: memory use grows with the table, never with the
// number of combinations. Returns false when the sink refused a block; writing stops
// at the end of the combination it was in.
constexpr size_t kDocumentBufferSize = size_t(1) << 20;

bool WriteVectorTable(const TableView& table, ByteSink& sink,
                         size_t bufferSize = kDocumentBufferSize);
