// VectorDocument: the pieces of every combination are found once; writing a combination
// is then a run of copies into the document buffer. Small pieces are assembled into one
// run for as long as the rows they come from stand still; long ones are copied from
// where they are, so no text is ever held twice.
#include "VectorDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DocumentBuffer.h"
#include "Odometer.h"

namespace {

// A text of the document: its bytes up to the first NUL, and whether they hold line
// feeds, which the document writes as CR LF.
struct Piece {
  const char* data;
  size_t size;
  bool crlf;
};

Piece PieceOf(TextView text) {
  if (text.size == 0) return Piece{"", 0, false};
  const void* nul = std::memchr(text.data, '\0', text.size);
  const size_t size = nul != nullptr ? size_t(static_cast<const char*>(nul) - text.data) : text.size;
  return Piece{text.data, size, std::memchr(text.data, '\n', size) != nullptr};
}

// The document's own texts, already with CR LF.
Piece Literal(const char* text) { return Piece{text, std::strlen(text), false}; }

// Calls run(data, size) for the piece's bytes in text-mode form, in order.
template <typename Run>
void ForEachRun(const Piece& piece, Run run) {
  const char* at = piece.data;
  const char* const end = piece.data + piece.size;
  if (!piece.crlf) {
    run(at, piece.size);
    return;
  }
  while (at != end) {
    const char* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
    if (lf == nullptr) {
      run(at, size_t(end - at));
      return;
    }
    run(at, size_t(lf - at));
    run("\r\n", 2);
    at = lf + 1;
  }
}

void Append(DocumentBuffer& out, const Piece& piece) {
  ForEachRun(piece, [&out](const char* data, size_t size) { out.Append(data, size); });
}

// Pieces up to this long are assembled into runs; longer ones are written from where
// they are. Bounds the assembled text at a few hundred bytes a position.
constexpr size_t kAssembledPiece = 256;

// Every piece of the document. A combination is
//   Glue(0) Value(shown row of position 0) Glue(1) ... Value(shown row of n - 1) Glue(n):
// each glue closes the previous line (or opens the vector) and opens the next one (or
// ends with the trailer and "</vector>").
class PreparedTable {
 public:
  explicit PreparedTable(const TableView& table)
      : order_(table.order.begin(), table.order.begin() + ptrdiff_t(table.rows.size())),
        sizes_(table.rows.size()),
        values_(table.rows.size()),
        glue_(table.rows.size() + 1) {
    const size_t n = Positions();
    for (size_t j = 0; j <= n; ++j) {
      std::vector<Piece>& glue = glue_[j];
      glue.push_back(Literal(j == 0 ? "<vector>\r\n" : "</value></vector_element>\r\n"));
      if (j == n) {
        glue.push_back(PieceOf(table.trailer));
        glue.push_back(Literal("</vector>\r\n"));
      } else if (j < table.names.size()) {
        glue.push_back(Literal("<vector_element>"));
        glue.push_back(PieceOf(table.names[j]));
        glue.push_back(Literal("<value>"));
      }
    }
    for (size_t r = 0; r < n; ++r) {
      sizes_[r] = int32_t(table.rows[r].size());
      for (const TextView& value : table.rows[r]) values_[r].push_back(PieceOf(value));
      if (values_[r].empty()) values_[r].push_back(Piece{"", 0, false});  // an empty row
    }
  }

  size_t Positions() const { return order_.size(); }
  size_t ShownRow(size_t position) const { return size_t(order_[position]); }
  const std::vector<int32_t>& Sizes() const { return sizes_; }
  const std::vector<Piece>& Glue(size_t j) const { return glue_[j]; }
  const Piece& Value(size_t row, int32_t index) const { return values_[row][size_t(index)]; }

  // The longest text that assembling one combination can give: every assembled piece
  // at its widest, each line feed doubled.
  size_t LongestAssembly() const {
    size_t longest = 0;
    auto widest = [](const Piece& piece) { return piece.size <= kAssembledPiece ? 2 * piece.size : 0; };
    for (size_t j = 0; j <= Positions(); ++j)
      for (const Piece& piece : Glue(j)) longest += widest(piece);
    for (size_t j = 0; j < Positions(); ++j) {
      size_t row = 0;
      for (const Piece& piece : values_[ShownRow(j)]) row = std::max(row, widest(piece));
      longest += row;
    }
    return longest;
  }
  // The most parts one combination can have: every piece a part of its own.
  size_t MostParts() const {
    size_t parts = Positions();
    for (size_t j = 0; j <= Positions(); ++j) parts += Glue(j).size();
    return parts;
  }

 private:
  std::vector<int32_t> order_;
  std::vector<int32_t> sizes_;
  std::vector<std::vector<Piece>> values_;
  std::vector<std::vector<Piece>> glue_;
};

// The current combination except the positions that show one given row: runs of the
// small constant pieces around them, assembled once for as long as the other rows stand
// still, and the long pieces by reference.
class Segments {
 public:
  Segments(const PreparedTable& table, size_t varyingRow) : table_(table), varyingRow_(varyingRow) {
    text_.reserve(table.LongestAssembly());
    parts_.reserve(table.MostParts());
  }

  // Allocates nothing: the capacities above hold any combination of the table.
  void Assemble(const Odometer& odometer) {
    text_.clear();
    parts_.clear();
    runStart_ = 0;
    for (size_t j = 0; j <= table_.Positions(); ++j) {
      if (j > 0) {
        const size_t row = table_.ShownRow(j - 1);
        if (row == varyingRow_) {
          CloseRun();
          parts_.push_back(Part{Part::Varying, 0, 0, Piece{"", 0, false}});
        } else {
          Add(table_.Value(row, odometer.Index(row)));
        }
      }
      for (const Piece& piece : table_.Glue(j)) Add(piece);
    }
    CloseRun();
  }

  // The combination with value at every position that shows the varying row.
  void Write(DocumentBuffer& out, const Piece& value) const {
    for (const Part& part : parts_) {
      switch (part.kind) {
        case Part::Run: out.Append(text_.data() + part.begin, part.end - part.begin); break;
        case Part::Long: Append(out, part.piece); break;
        case Part::Varying: Append(out, value); break;
      }
    }
  }

 private:
  struct Part {
    enum Kind { Run, Long, Varying } kind;
    size_t begin, end;  // Run: its bytes in text_
    Piece piece;        // Long
  };

  void Add(const Piece& piece) {
    if (piece.size > kAssembledPiece) {
      CloseRun();
      parts_.push_back(Part{Part::Long, 0, 0, piece});
      return;
    }
    ForEachRun(piece, [this](const char* data, size_t size) { text_.append(data, size); });
  }
  void CloseRun() {
    if (text_.size() > runStart_) parts_.push_back(Part{Part::Run, runStart_, text_.size(), Piece{}});
    runStart_ = text_.size();
  }

  const PreparedTable& table_;
  size_t varyingRow_;
  std::string text_;
  std::vector<Part> parts_;
  size_t runStart_ = 0;
};

}  // namespace

struct VectorDocument::Prepared {
  Prepared(const TableView& source, size_t bufferSize)
      : table(source),
        fastest(FastestRow(table.Sizes())),
        segments(table, fastest),
        odometer(table.Sizes()),
        blockSize(bufferSize > 0 ? bufferSize : 1),
        block(new char[blockSize]) {}

  // The last row with values: it turns at every step.
  static size_t FastestRow(const std::vector<int32_t>& sizes) {
    for (size_t r = sizes.size(); r-- > 0;)
      if (sizes[r] > 0) return r;
    return sizes.size();
  }

  PreparedTable table;
  size_t fastest;
  Segments segments;
  Odometer odometer;
  size_t blockSize;
  std::unique_ptr<char[]> block;
};

VectorDocument::VectorDocument(const TableView& table, size_t bufferSize)
    : prepared_(new Prepared(table, bufferSize)) {}

VectorDocument::~VectorDocument() = default;

bool VectorDocument::Write(ByteSink& sink) {
  const PreparedTable& table = prepared_->table;
  const std::vector<int32_t>& sizes = table.Sizes();
  const size_t fastest = prepared_->fastest;
  // Between two carries of the fastest row only the positions that show it change, so
  // each turn assembles the rest once and each of its combinations is a few copies.
  const size_t turn = fastest < sizes.size() ? size_t(sizes[fastest]) : 1;
  const Piece none{"", 0, false};

  DocumentBuffer out(sink, prepared_->block.get(), prepared_->blockSize);
  Odometer& odometer = prepared_->odometer;
  Segments& segments = prepared_->segments;
  Append(out, Literal("<root>\r\n"));
  for (uint64_t i = 0, total = odometer.Total(); i < total && !out.Failed();) {
    segments.Assemble(odometer);
    for (size_t k = 0; k < turn && i < total && !out.Failed(); ++k, ++i) {
      segments.Write(out, fastest < sizes.size() ? table.Value(fastest, int32_t(k)) : none);
      odometer.Advance();
    }
  }
  Append(out, Literal("</root>\r\n"));
  return out.Flush();
}

bool WriteVectorTable(const TableView& table, ByteSink& sink, size_t bufferSize) {
  VectorDocument document(table, bufferSize);
  return document.Write(sink);
}
