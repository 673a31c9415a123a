// VectorDocument: every text of the document is found once; a combination is then a run
// of copies. Where each combination is short beside the block, a combination is the one
// before it with the positions whose rows stepped on written anew: the unchanged stretches
// are copied from the previous combination, which stays in the block, so a step costs
// about one copy of the combination's bytes whatever the table's shape.
#include "VectorDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CopyBytes.h"
#include "DocumentBuffer.h"
#include "Odometer.h"
#include "SpareBlock.h"

namespace {

// A text as the document shows it: its bytes up to the first NUL, each line feed as
// CR LF. A text with line feeds is either converted once into the table's store
// (converted false, data in the store) or, when long, converted as it is written.
struct Text {
  const char* data;
  size_t bytes;  // at data
  size_t size;   // in the document
  bool convert;
};

// Texts up to this long with line feeds are held converted; longer ones are written from
// where they are. Bounds what the table holds at a few hundred bytes a text.
constexpr size_t kHeldText = 256;

size_t LineFeeds(const char* data, size_t size) {
  return size_t(std::count(data, data + size, '\n'));
}

// Writes text at to (room for text.size bytes) and returns the end.
char* Put(char* to, const Text& text) {
  if (!text.convert) {
    CopyBytes(to, text.data, text.size);
    return to + text.size;
  }
  for (const char* at = text.data; at != text.data + text.bytes; ++at) {
    if (*at == '\n') *to++ = '\r';
    *to++ = *at;
  }
  return to;
}

void Append(DocumentBuffer& out, const Text& text) {
  if (!text.convert) {
    out.Append(text.data, text.size);
    return;
  }
  const char* at = text.data;
  const char* const end = text.data + text.bytes;
  while (at != end) {
    const char* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
    if (lf == nullptr) lf = end;
    out.Append(at, size_t(lf - at));
    if (lf == end) return;
    out.Append("\r\n", 2);
    at = lf + 1;
  }
}

// The texts of the document, each found once. A combination is its slots in turn: slot j
// (for each position j) is its glue, the text that closes the line before (or opens the
// vector) and opens its own, then the value of the row it shows; the last slot is the
// glue that closes the combination with the trailer and "</vector>".
class PreparedTable {
 public:
  struct Slot {
    size_t glueBegin, glueEnd;  // in glue_
    int row;                    // -1: the closing slot, which shows no value
    // The row, when it has several values; -1 when the slot never changes.
    int steppingRow;
  };

  explicit PreparedTable(const TableView& table) {
    const size_t n = table.rows.size();
    std::vector<std::vector<GlueText>> glueTexts(n + 1);
    for (size_t j = 0; j <= n; ++j) {
      std::vector<GlueText>& texts = glueTexts[j];
      texts.push_back(Literal(j == 0 ? "<vector>\r\n" : "</value></vector_element>\r\n"));
      if (j == n) {
        texts.insert(texts.end(), {Given(table.trailer), Literal("</vector>\r\n")});
      } else if (j < table.names.size()) {
        texts.insert(texts.end(), {Literal("<vector_element>"), Given(table.names[j]), Literal("<value>")});
      }
    }
    // The store is sized first, so that the texts it holds never move.
    size_t stored = 0;
    for (const auto& texts : glueTexts)
      for (const GlueText& glue : texts) stored += glue.text.size <= kHeldText ? 2 * glue.text.size : 0;
    for (const auto& row : table.rows)
      for (const TextView& value : row) stored += HeldSize(Cut(value));
    store_.reserve(stored);

    values_.resize(n);
    sizes_.resize(n);
    for (size_t r = 0; r < n; ++r) {
      sizes_[r] = int32_t(table.rows[r].size());
      for (const TextView& value : table.rows[r]) values_[r].push_back(Prepare(Cut(value)));
      if (values_[r].empty()) values_[r].push_back(Text{"", 0, 0, false});  // an empty row
    }
    for (size_t j = 0; j <= n; ++j) {
      Slot slot{glue_.size(), 0, -1, -1};
      AddGlue(glueTexts[j]);
      slot.glueEnd = glue_.size();
      if (j < n) {
        slot.row = table.order[j];
        slot.steppingRow = sizes_[size_t(slot.row)] > 1 ? slot.row : -1;
      }
      slots_.push_back(slot);
    }
  }

  const std::vector<int32_t>& Sizes() const { return sizes_; }
  const std::vector<Slot>& Slots() const { return slots_; }
  const Text* GlueBegin(const Slot& slot) const { return glue_.data() + slot.glueBegin; }
  const Text* GlueEnd(const Slot& slot) const { return glue_.data() + slot.glueEnd; }
  const Text& Value(const Slot& slot, int32_t index) const {
    return values_[size_t(slot.row)][size_t(index)];
  }

  // The longest a combination can be: every slot at its longest.
  uint64_t LongestCombination() const {
    uint64_t longest = 0;
    for (const Slot& slot : slots_) {
      for (const Text* glue = GlueBegin(slot); glue != GlueEnd(slot); ++glue) longest += glue->size;
      if (slot.row < 0) continue;
      size_t value = 0;
      for (const Text& text : values_[size_t(slot.row)]) value = std::max(value, text.size);
      longest += value;
    }
    return longest;
  }

 private:
  // The document's own texts already hold CR LF; the given ones are cut at their first NUL
  // and have their line feeds converted.
  struct GlueText {
    TextView text;
    bool given;
  };
  static GlueText Literal(const char* text) { return GlueText{TextView{text, std::strlen(text)}, false}; }
  static GlueText Given(TextView text) { return GlueText{Cut(text), true}; }
  // The bytes up to the first NUL.
  static TextView Cut(TextView text) {
    if (text.size == 0) return TextView{"", 0};
    const void* nul = std::memchr(text.data, '\0', text.size);
    return TextView{text.data, nul != nullptr ? size_t(static_cast<const char*>(nul) - text.data) : text.size};
  }
  static bool Held(TextView text, size_t lineFeeds) { return lineFeeds > 0 && text.size <= kHeldText; }
  static size_t HeldSize(TextView text) {
    if (text.size > kHeldText) return 0;
    const size_t lineFeeds = LineFeeds(text.data, text.size);
    return Held(text, lineFeeds) ? text.size + lineFeeds : 0;
  }

  Text Prepare(TextView text) {
    const size_t lineFeeds = LineFeeds(text.data, text.size);
    const Text raw{text.data, text.size, text.size + lineFeeds, lineFeeds > 0};
    if (!Held(text, lineFeeds)) return raw;
    const size_t at = store_.size();
    store_.resize(at + raw.size);
    Put(&store_[at], raw);
    return Text{store_.data() + at, raw.size, raw.size, false};
  }

  // Short texts next to each other become one text in the store, so that a slot whose
  // glue holds no long name or trailer is two copies: the glue and the value.
  void AddGlue(const std::vector<GlueText>& texts) {
    size_t joined = store_.size();
    auto close = [&] {
      if (store_.size() > joined) {
        const size_t size = store_.size() - joined;
        glue_.push_back(Text{store_.data() + joined, size, size, false});
      }
      joined = store_.size();
    };
    for (const GlueText& glue : texts) {
      const TextView& text = glue.text;
      if (text.size <= kHeldText) {
        for (const char* at = text.data; at != text.data + text.size; ++at) {
          if (glue.given && *at == '\n') store_.push_back('\r');
          store_.push_back(*at);
        }
        continue;
      }
      close();
      const size_t lineFeeds = LineFeeds(text.data, text.size);
      glue_.push_back(Text{text.data, text.size, text.size + lineFeeds, lineFeeds > 0});
    }
    close();
  }

  std::vector<int32_t> sizes_;
  std::vector<std::vector<Text>> values_;
  std::vector<Text> glue_;
  std::vector<Slot> slots_;
  std::string store_;  // never beyond the capacity reserved for it, so it never moves
};

}  // namespace

// "<root>\r\n" and "</root>\r\n".
constexpr size_t kRootLines = 17;

namespace {

// The block the module's last export wrote through, for the next; back to the heap at
// unload.
SpareBlock spareBlock;

// The block's bytes: the size to send and, when each combination is made from the one
// before, room for two of the longest such (an eighth of the size each) and the root
// lines. The same for every table, so that one export's block serves the next.
size_t BlockBytes(size_t blockSize, bool fromPrevious) {
  return blockSize + (fromPrevious ? 2 * (blockSize / 8) + kRootLines : 0);
}

}  // namespace

struct VectorDocument::Prepared {
  // Combinations of up to an eighth of the block are each made from the one before.
  Prepared(const TableView& source, size_t bufferSize)
      : table(source),
        odometer(table.Sizes()),
        blockSize(bufferSize > 0 ? bufferSize : 1),
        longest(table.LongestCombination()),
        fromPrevious(longest <= blockSize / 8),
        slotSizes(table.Slots().size(), 0),
        block(spareBlock, BlockBytes(blockSize, fromPrevious)) {}

  bool WriteFromPrevious(ByteSink& sink);
  bool WriteEachInFull(ByteSink& sink);

  PreparedTable table;
  Odometer odometer;
  size_t blockSize;
  uint64_t longest;
  bool fromPrevious;
  std::vector<size_t> slotSizes;  // in the combination written last
  SpareBlock::Lease block;
};

// The block holds blockSize bytes to send and room for two combinations behind them: the
// last one written, from which the next one copies, and the next one. A full blockSize
// goes to the sink; the bytes not yet sent, and the last combination, move to the front.
bool VectorDocument::Prepared::WriteFromPrevious(ByteSink& sink) {
  const std::vector<PreparedTable::Slot>& slots = table.Slots();
  char* const first = block.Data();
  char* unsent = first;
  char* cursor = first;
  size_t previous = 0;  // the last combination's size; it ends at cursor
  static const char kRoot[] = "<root>\r\n";
  static const char kRootEnd[] = "</root>\r\n";
  CopyBytes(cursor, kRoot, sizeof kRoot - 1);
  cursor += sizeof kRoot - 1;
  int stepped = -1;  // the first combination: every slot is new
  for (uint64_t i = 0, total = odometer.Total(); i < total; ++i) {
    char* const combination = cursor;
    const char* from = combination - previous;  // the stretch to copy from the last one
    const char* at = from;                      // where the slot stood in the last one
    for (size_t s = 0; s < slots.size(); ++s) {
      const PreparedTable::Slot& slot = slots[s];
      if (slot.steppingRow < stepped) {
        at += slotSizes[s];
        continue;
      }
      CopyBytes(cursor, from, size_t(at - from));
      cursor += at - from;
      char* const start = cursor;
      for (const Text* glue = table.GlueBegin(slot); glue != table.GlueEnd(slot); ++glue)
        cursor = Put(cursor, *glue);
      if (slot.row >= 0) cursor = Put(cursor, table.Value(slot, odometer.Index(size_t(slot.row))));
      at += slotSizes[s];
      from = at;
      slotSizes[s] = size_t(cursor - start);
    }
    CopyBytes(cursor, from, size_t(at - from));
    cursor += at - from;
    previous = size_t(cursor - combination);
    stepped = odometer.Advance();
    if (size_t(cursor - unsent) >= blockSize) {
      if (!sink.Write(unsent, blockSize)) return false;
      unsent += blockSize;
      char* const keep = std::min(unsent, cursor - previous);
      std::memmove(first, keep, size_t(cursor - keep));
      unsent -= keep - first;
      cursor -= keep - first;
    }
  }
  CopyBytes(cursor, kRootEnd, sizeof kRootEnd - 1);
  cursor += sizeof kRootEnd - 1;
  // The rest is shorter than a block and at most one block and a combination remain
  // unsent, so two writes at most.
  while (cursor > unsent) {
    const size_t part = std::min(blockSize, size_t(cursor - unsent));
    if (!sink.Write(unsent, part)) return false;
    unsent += part;
  }
  return true;
}

// Combinations too long to keep one in the block are written slot by slot through it.
bool VectorDocument::Prepared::WriteEachInFull(ByteSink& sink) {
  DocumentBuffer out(sink, block.Data(), blockSize);
  out.Append("<root>\r\n", 8);
  for (uint64_t i = 0, total = odometer.Total(); i < total && !out.Failed(); ++i) {
    for (const PreparedTable::Slot& slot : table.Slots()) {
      for (const Text* glue = table.GlueBegin(slot); glue != table.GlueEnd(slot); ++glue) Append(out, *glue);
      if (slot.row >= 0) Append(out, table.Value(slot, odometer.Index(size_t(slot.row))));
    }
    odometer.Advance();
  }
  out.Append("</root>\r\n", 9);
  return out.Flush();
}

VectorDocument::VectorDocument(const TableView& table, size_t bufferSize)
    : prepared_(new Prepared(table, bufferSize)) {}

VectorDocument::~VectorDocument() = default;

bool VectorDocument::Write(ByteSink& sink) {
  return prepared_->fromPrevious ? prepared_->WriteFromPrevious(sink) : prepared_->WriteEachInFull(sink);
}

bool WriteVectorTable(const TableView& table, ByteSink& sink, size_t bufferSize) {
  VectorDocument document(table, bufferSize);
  return document.Write(sink);
}
