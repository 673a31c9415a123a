// TableView: the check that every position names a row.
#include "TableView.h"

int FirstBadOrderPosition(const TableView& table) {
  const size_t positions = table.rows.size();
  for (size_t j = 0; j < positions; ++j) {
    if (j >= table.order.size()) return int(j);
    if (table.order[j] < 0 || size_t(table.order[j]) >= positions) return int(j);
  }
  return -1;
}
