// TableViews.h - a TableView seen over strings that this object keeps alive.
#pragma once

#include <string>
#include <vector>

#include "DocumentCases.h"
#include "TableView.h"

namespace vecxml_testing {

class TableViews {
 public:
  TableViews(Rows values, std::vector<std::string> names, std::vector<int32_t> order,
             std::string trailer)
      : values_(std::move(values)), names_(std::move(names)), trailer_(std::move(trailer)) {
    // The views point into the strings of the members, so they are taken only once those have
    // their final contents; views of the constructor's arguments would dangle.
    for (const auto& row : values_) {
      table_.rows.emplace_back();
      for (const std::string& value : row) table_.rows.back().push_back(View(value));
    }
    for (const std::string& name : names_) table_.names.push_back(View(name));
    table_.order = std::move(order);
    table_.trailer = View(trailer_);
  }
  explicit TableViews(const DocumentCase& c) : TableViews(c.values, c.names, c.order, c.trailer) {}
  // A copied table_ would still point into the other object's strings. Declaring the copy deleted
  // also keeps the compiler from supplying a move, which could break views of short strings stored
  // inside the string object.
  TableViews(const TableViews&) = delete;
  TableViews& operator=(const TableViews&) = delete;

  const TableView& Table() const { return table_; }

 private:
  static TextView View(const std::string& text) { return TextView{text.data(), text.size()}; }

  Rows values_;
  std::vector<std::string> names_;
  std::string trailer_;
  TableView table_;
};

}  // namespace vecxml_testing
