// VectorDocument: every piece of text is prepared once, in text-mode bytes; writing a
// combination is then a run of copies into the document buffer.
#include "VectorDocument.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "DocumentBuffer.h"
#include "Odometer.h"

namespace {

struct Span {
  const char* data;
  size_t size;
};

TextView Literal(const char* text) { return TextView{text, std::strlen(text)}; }

// The prepared pieces, one after another in one block. A piece is what was added
// since the previous Take.
class PieceArena {
 public:
  // The bytes up to the first NUL, each LF written as CR LF.
  void Add(TextView text) {
    if (text.size == 0) return;
    const char* end = static_cast<const char*>(std::memchr(text.data, '\0', text.size));
    if (end == nullptr) end = text.data + text.size;
    for (const char* c = text.data; c != end; ++c) {
      if (*c == '\n') bytes_ += '\r';
      bytes_ += *c;
    }
  }
  void Add(const char* literal) { Add(Literal(literal)); }

  // Ends the current piece and gives its number.
  size_t Take() {
    ends_.push_back(bytes_.size());
    return ends_.size() - 1;
  }
  size_t Count() const { return ends_.size(); }

  // Every piece, by number; valid while the arena lives and takes nothing more.
  std::vector<Span> Pieces() const {
    std::vector<Span> pieces;
    size_t start = 0;
    for (size_t end : ends_) {
      pieces.push_back(Span{bytes_.data() + start, end - start});
      start = end;
    }
    return pieces;
  }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

void Append(DocumentBuffer& out, const Span& piece) { out.Append(piece.data, piece.size); }

}  // namespace

bool WriteVectorDocument(const VectorTable& table, ByteSink& sink, size_t bufferSize) {
  const size_t n = table.rows.size();
  PieceArena arena;

  // A combination is glue[0] value[0] glue[1] ... value[n - 1] glue[n]: each glue piece
  // closes the previous line (or opens the vector) and opens the next one (or ends with
  // the trailer and "</vector>").
  std::vector<size_t> glue(n + 1);
  for (size_t j = 0; j <= n; ++j) {
    arena.Add(j == 0 ? "<vector>\n" : "</value></vector_element>\n");
    if (j == n) {
      arena.Add(table.trailer);
      arena.Add("</vector>\n");
    } else if (j < table.names.size()) {
      arena.Add("<vector_element>");
      arena.Add(table.names[j]);
      arena.Add("<value>");
    }
    glue[j] = arena.Take();
  }

  // Every value once; an empty row gets one empty piece.
  std::vector<size_t> firstValue(n);
  std::vector<int32_t> sizes(n);
  for (size_t r = 0; r < n; ++r) {
    firstValue[r] = arena.Count();
    sizes[r] = int32_t(table.rows[r].size());
    for (const TextView& value : table.rows[r]) {
      arena.Add(value);
      arena.Take();
    }
    if (table.rows[r].empty()) arena.Take();
  }
  arena.Add("<root>\n");
  const size_t rootOpen = arena.Take();
  arena.Add("</root>\n");
  const size_t rootClose = arena.Take();

  const std::vector<Span> pieces = arena.Pieces();
  std::vector<Span> glueSpans(n + 1);
  for (size_t j = 0; j <= n; ++j) glueSpans[j] = pieces[glue[j]];
  // Per position, the row it shows and that row's first value.
  std::vector<size_t> shownRow(n);
  std::vector<const Span*> shownValues(n);
  for (size_t j = 0; j < n; ++j) {
    shownRow[j] = size_t(table.order[j]);
    shownValues[j] = &pieces[firstValue[shownRow[j]]];
  }

  DocumentBuffer out(sink, bufferSize);
  Odometer odometer(sizes);
  Append(out, pieces[rootOpen]);
  for (uint64_t i = 0, total = odometer.Total(); i < total && !out.Failed(); ++i) {
    Append(out, glueSpans[0]);
    for (size_t j = 0; j < n; ++j) {
      Append(out, shownValues[j][odometer.Index(shownRow[j])]);
      Append(out, glueSpans[j + 1]);
    }
    odometer.Advance();
  }
  Append(out, pieces[rootClose]);
  return out.Flush();
}
