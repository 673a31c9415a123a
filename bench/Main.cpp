// qel_bench: the library's costs as ratios against the same work done by hand, measured
// in this process under the substitute host. `--quick` runs every figure once, small.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Figures.h"
#include "RecycledMemory.h"

int main(int argc, char** argv) {
  bench::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      options.quick = true;
    } else {
      std::fprintf(stderr, "usage: qel_bench [--quick]\n");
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
  for (const bench::Figure& figure : figures) {
    rows.push_back(bench::Measure(figure, options));
    rows.back().held = double(RecycledMemoryNow().heldBytes);
  }
  for (const bench::Relative& g : relative)
    rows.push_back(bench::Row{g.name, rows[g.figure].library, rows[g.reference].library});
  std::printf("Medians per operation (per append for N = ...) of %d interleaved repetitions%s;\n"
              "ratio = library / baseline (derived rows: library against library);\n"
              "held = memory in qel_dev's recycler of freed blocks after the figure, at most %.1f MiB.\n\n",
              options.quick ? 1 : options.repetitions, options.quick ? ", quick sizes" : "",
              double(RecycledMemoryNow().boundBytes) / (1 << 20));
  bench::PrintTable(rows);
  return stationReady && vecxmlReady ? 0 : 1;
}
