// Figures.h - the rows of the benchmark table, grouped by what they measure.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Harness.h"

namespace bench {

// A row derived from two measured figures: the library's time per unit at one against
// its own time at the other (how the cost of an append grows with N).
struct Relative {
  std::string name;
  size_t figure;
  size_t reference;
};

// The family of the derived rows, and what they measure.
extern const char kGrowthFamily[];
extern const char kGrowthDescription[];

void AddBridgeFigures(std::vector<Figure>& figures, std::vector<Relative>& relative,
                      const Options& options);
void AddLockFigures(std::vector<Figure>& figures, const Options& options);
// These need the bench station (the working directory): false, with a message, when the
// libraries they measure cannot be loaded there.
bool AddPluginFigures(std::vector<Figure>& figures, const Options& options);
bool AddVecxmlFigures(std::vector<Figure>& figures, const Options& options);

}  // namespace bench
