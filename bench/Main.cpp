// qel_bench: the library's costs as ratios against the same work done by hand, measured
// in this process under the substitute host. `--quick` runs every figure once, small;
// `--only TEXT` only the figures whose names contain TEXT.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Figures.h"
#include "RecycledMemory.h"

int main(int argc, char** argv) {
  bench::Options options;
  const char* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      options.quick = true;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: qel_bench [--quick] [--only TEXT]\n");
      return 2;
    }
  }
  std::vector<bench::Figure> figures;
  std::vector<bench::Relative> relative;
  bench::AddBridgeFigures(figures, relative, options);
  bench::AddLockFigures(figures, options);
  const bool stationReady = bench::AddPluginFigures(figures, options);
  const bool vecxmlReady = bench::AddVecxmlFigures(figures, options);

  std::vector<bench::Row> rows;
  std::vector<int> rowOf(figures.size(), -1);  // a figure left out has no row
  for (size_t i = 0; i < figures.size(); ++i) {
    if (only != nullptr && figures[i].name.find(only) == std::string::npos) continue;
    rowOf[i] = int(rows.size());
    rows.push_back(bench::Measure(figures[i], options));
    rows.back().held = double(RecycledMemoryNow().heldBytes);
  }
  for (const bench::Relative& g : relative) {
    if (rowOf[g.figure] < 0 || rowOf[g.reference] < 0) continue;
    rows.push_back(bench::Row{g.name, rows[rowOf[g.figure]].library, rows[rowOf[g.reference]].library});
  }
  std::printf("Medians per operation (per append for N = ...) of %d interleaved repetitions%s;\n"
              "ratio = library / baseline (derived rows: library against library);\n"
              "held = memory in qel_dev's recycler of freed blocks after the figure, at most %.1f MiB.\n\n",
              options.quick ? 1 : options.repetitions, options.quick ? ", quick sizes" : "",
              double(RecycledMemoryNow().boundBytes) / (1 << 20));
  bench::PrintTable(rows);
  return stationReady && vecxmlReady ? 0 : 1;
}
