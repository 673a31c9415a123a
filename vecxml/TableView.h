// TableView.h - the export's input as the document writer sees it: views, no copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes owned elsewhere. The document uses them up to the first NUL, if any.
struct TextView {
  const char* data;
  size_t size;
};

// rows[r] holds the values vector r may take. Position j of every combination shows
// row order[j] under names[j]; a position past the end of names has no name (and no
// element tags: its line begins directly with the value). The trailer ends every
// combination, just before "</vector>".
struct TableView {
  std::vector<std::vector<TextView>> rows;
  std::vector<TextView> names;
  std::vector<int32_t> order;
  TextView trailer{"", 0};
};

// The first position j < rows.size() whose order entry is missing (j >= order.size())
// or names no row; -1 when the order is sound.
int FirstBadOrderPosition(const TableView& table);
