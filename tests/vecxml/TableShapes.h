// TableShapes.h - tables of the shapes a station exports, at any number of combinations:
// the fixed comparison of the writer's output and the benchmark's export figures use the
// same ones.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "DocumentCases.h"

namespace vecxml_testing {

struct TableShape {
  std::string name;
  Rows values;
  std::vector<std::string> names;
  std::vector<int32_t> order;
  std::string trailer;
};

enum class ShapeKind {
  kRowsOfTen,             // every row of ten values, the identity order
  kSingleValuesLast,      // seven rows: those of ten first, then rows of one value
  kSingleValuesAnywhere,  // rows of one value before, between and after the rows of ten
  kManyRows,              // rows of two values
  kLongNames,             // names of 120 characters
  kTrailer,               // a trailer of two lines behind every combination
  kOrderReversed,         // the last row shown first
};

constexpr ShapeKind kShapeKinds[] = {ShapeKind::kRowsOfTen,        ShapeKind::kSingleValuesLast,
                                     ShapeKind::kSingleValuesAnywhere, ShapeKind::kManyRows,
                                     ShapeKind::kLongNames,        ShapeKind::kTrailer,
                                     ShapeKind::kOrderReversed};

// Values of a few lengths, so that neighbouring combinations differ in length too.
inline std::vector<std::string> ValuesOfRow(size_t row, int count) {
  std::vector<std::string> values;
  for (int k = 0; k < count; ++k)
    values.push_back(std::string(size_t((k + int(row)) % 4), char('a' + row % 26)) + std::to_string(k * 37));
  return values;
}

// The shape with 10^exponent combinations (the rows of two: 2^round(exponent log2 10)).
inline TableShape ShapeOf(ShapeKind kind, int exponent) {
  TableShape shape;
  std::vector<int> sizes;
  switch (kind) {
    case ShapeKind::kRowsOfTen:
    case ShapeKind::kLongNames:
    case ShapeKind::kTrailer:
    case ShapeKind::kOrderReversed:
      sizes.assign(size_t(exponent), 10);
      break;
    case ShapeKind::kSingleValuesLast:
      sizes.assign(size_t(exponent), 10);
      while (sizes.size() < 7) sizes.push_back(1);
      break;
    case ShapeKind::kSingleValuesAnywhere:
      sizes.push_back(1);
      for (int e = 0; e < exponent; ++e) sizes.insert(sizes.end(), {10, 1});
      break;
    case ShapeKind::kManyRows:
      sizes.assign(size_t(std::lround(exponent * std::log2(10.0))), 2);
      break;
  }
  const char* names[] = {"rows of ten",  "single-value rows last", "single-value rows anywhere",
                         "rows of two",  "names of 120 characters", "a trailer",
                         "order reversed"};
  shape.name = names[int(kind)];
  for (size_t r = 0; r < sizes.size(); ++r) {
    shape.values.push_back(ValuesOfRow(r, sizes[r]));
    std::string name = "vector " + std::to_string(r);
    if (kind == ShapeKind::kLongNames) name.resize(120, char('A' + r % 26));
    shape.names.push_back(name);
    shape.order.push_back(int32_t(r));
  }
  if (kind == ShapeKind::kOrderReversed)
    for (size_t j = 0; j < sizes.size(); ++j) shape.order[j] = int32_t(sizes.size() - 1 - j);
  if (kind == ShapeKind::kTrailer) shape.trailer = "<checked by=\"station 4\"/>\n<limits/>";
  return shape;
}

}  // namespace vecxml_testing
