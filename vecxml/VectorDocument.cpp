// VectorDocument: every piece of text is prepared once, in text-mode bytes; writing a
// combination is then a run of copies into the document buffer.
#include "VectorDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "DocumentBuffer.h"
#include "Odometer.h"

namespace {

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
  std::vector<TextView> Pieces() const {
    std::vector<TextView> pieces;
    size_t start = 0;
    for (size_t end : ends_) {
      pieces.push_back(TextView{bytes_.data() + start, end - start});
      start = end;
    }
    return pieces;
  }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

void Append(DocumentBuffer& out, const TextView& piece) { out.Append(piece.data, piece.size); }

// Every text of the document, in text-mode bytes. A combination is
//   Glue(0) Value(shown row of position 0) Glue(1) ... Value(shown row of n - 1) Glue(n):
// each glue piece closes the previous line (or opens the vector) and opens the next one
// (or ends with the trailer and "</vector>").
class PreparedTable {
 public:
  explicit PreparedTable(const TableView& table)
      : order_(table.order.begin(), table.order.begin() + ptrdiff_t(table.rows.size())),
        sizes_(table.rows.size()),
        firstValue_(table.rows.size()),
        glue_(table.rows.size() + 1) {
    const size_t n = Positions();
    for (size_t j = 0; j <= n; ++j) {
      arena_.Add(j == 0 ? "<vector>\n" : "</value></vector_element>\n");
      if (j == n) {
        arena_.Add(table.trailer);
        arena_.Add("</vector>\n");
      } else if (j < table.names.size()) {
        arena_.Add("<vector_element>");
        arena_.Add(table.names[j]);
        arena_.Add("<value>");
      }
      glue_[j] = arena_.Take();
    }
    // Every value once; an empty row gets one empty piece.
    for (size_t r = 0; r < n; ++r) {
      firstValue_[r] = arena_.Count();
      sizes_[r] = int32_t(table.rows[r].size());
      for (const TextView& value : table.rows[r]) {
        arena_.Add(value);
        arena_.Take();
      }
      if (table.rows[r].empty()) arena_.Take();
    }
    arena_.Add("<root>\n");
    rootOpen_ = arena_.Take();
    arena_.Add("</root>\n");
    rootClose_ = arena_.Take();
    pieces_ = arena_.Pieces();
  }

  size_t Positions() const { return order_.size(); }
  size_t ShownRow(size_t position) const { return size_t(order_[position]); }
  const std::vector<int32_t>& Sizes() const { return sizes_; }
  TextView Glue(size_t j) const { return pieces_[glue_[j]]; }
  TextView Value(size_t row, int32_t index) const { return pieces_[firstValue_[row] + size_t(index)]; }
  TextView RootOpen() const { return pieces_[rootOpen_]; }
  TextView RootClose() const { return pieces_[rootClose_]; }

  size_t LongestCombination() const {
    size_t longest = 0;
    for (size_t j = 0; j <= Positions(); ++j) longest += Glue(j).size;
    for (size_t j = 0; j < Positions(); ++j) {
      const size_t row = ShownRow(j);
      size_t widest = 0;
      for (int32_t k = 0; k < std::max(sizes_[row], int32_t(1)); ++k)
        widest = std::max(widest, Value(row, k).size);
      longest += widest;
    }
    return longest;
  }

 private:
  std::vector<int32_t> order_;
  std::vector<int32_t> sizes_;
  std::vector<size_t> firstValue_;
  std::vector<size_t> glue_;
  size_t rootOpen_ = 0;
  size_t rootClose_ = 0;
  PieceArena arena_;
  std::vector<TextView> pieces_;
};

// The current combination except the positions that show one given row: the constant
// segments around them, assembled once for as long as the other rows stand still.
class Segments {
 public:
  Segments(const PreparedTable& table, size_t varyingRow) : table_(table), varyingRow_(varyingRow) {
    text_.reserve(table.LongestCombination());
    ends_.reserve(table.Positions() + 1);
  }

  void Assemble(const Odometer& odometer) {
    text_.clear();
    ends_.clear();
    for (size_t j = 0; j <= table_.Positions(); ++j) {
      if (j > 0) {
        const size_t row = table_.ShownRow(j - 1);
        if (row == varyingRow_) {
          ends_.push_back(text_.size());
        } else {
          const TextView value = table_.Value(row, odometer.Index(row));
          text_.append(value.data, value.size);
        }
      }
      const TextView glue = table_.Glue(j);
      text_.append(glue.data, glue.size);
    }
    ends_.push_back(text_.size());
  }

  // The combination with value at every position that shows the varying row.
  void Write(DocumentBuffer& out, const TextView& value) const {
    size_t start = 0;
    for (size_t s = 0; s + 1 < ends_.size(); ++s) {
      out.Append(text_.data() + start, ends_[s] - start);
      Append(out, value);
      start = ends_[s];
    }
    out.Append(text_.data() + start, text_.size() - start);
  }

 private:
  const PreparedTable& table_;
  size_t varyingRow_;
  std::string text_;
  std::vector<size_t> ends_;
};

}  // namespace

bool WriteVectorTable(const TableView& table, ByteSink& sink, size_t bufferSize) {
  const PreparedTable prepared(table);
  const std::vector<int32_t>& sizes = prepared.Sizes();

  // The last row with values turns at every step; between two of its carries only the
  // positions that show it change, so each turn assembles the rest once and each of its
  // combinations is then a few copies.
  size_t fastest = sizes.size();
  for (size_t r = sizes.size(); r-- > 0 && fastest == sizes.size();)
    if (sizes[r] > 0) fastest = r;
  const size_t turn = fastest < sizes.size() ? size_t(sizes[fastest]) : 1;

  DocumentBuffer out(sink, bufferSize);
  Odometer odometer(sizes);
  Segments segments(prepared, fastest);
  Append(out, prepared.RootOpen());
  for (uint64_t i = 0, total = odometer.Total(); i < total && !out.Failed();) {
    segments.Assemble(odometer);
    for (size_t k = 0; k < turn && i < total && !out.Failed(); ++k, ++i) {
      segments.Write(out, fastest < sizes.size() ? prepared.Value(fastest, int32_t(k)) : TextView{"", 0});
      odometer.Advance();
    }
  }
  Append(out, prepared.RootClose());
  return out.Flush();
}
