// VectorDocument.h - writes every combination of a TableView as an XML document.
#pragma once

#include <cstddef>
#include <memory>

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
// The table's order must be sound (FirstBadOrderPosition gives -1). The texts are read
// where the table's views point, never copied whole: memory use grows with the number
// of texts, never with their length or with the number of combinations.
//
// A block of this size already makes the file's write calls a small share of the time;
// the module keeps it from one export to the next (SpareBlock.h), so that an export
// writes into pages already mapped instead of faulting in fresh ones.
constexpr size_t kDocumentBufferSize = size_t(256) << 10;

class VectorDocument {
 public:
  // Makes everything that writing needs, so that a failed allocation (std::bad_alloc)
  // comes before any byte is written. The table's texts must outlive the object.
  explicit VectorDocument(const TableView& table, size_t bufferSize = kDocumentBufferSize);
  ~VectorDocument();
  VectorDocument(const VectorDocument&) = delete;
  VectorDocument& operator=(const VectorDocument&) = delete;

  // Streams the document through one block of bufferSize bytes (with room for two
  // combinations behind it when they are short beside it), taken when the object was
  // made, and allocates nothing; the sink gets full blocks of bufferSize bytes and then
  // the rest.
  // Returns false when the sink refused a block; writing stops at the end of the
  // combination it was in.
  bool Write(ByteSink& sink);

 private:
  struct Prepared;
  std::unique_ptr<Prepared> prepared_;
};

// A VectorDocument of the table, written into sink.
bool WriteVectorTable(const TableView& table, ByteSink& sink,
                      size_t bufferSize = kDocumentBufferSize);
