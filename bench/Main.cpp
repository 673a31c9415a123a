// qel_bench: the library's costs as ratios against the same work done another way,
// measured in this process under the substitute host. `--quick` runs every figure once,
// small; `--only TEXT` only the figures whose names contain TEXT; `--markdown FILE` also
// writes the table and what each figure measures into FILE.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Figures.h"
#include "RecycledMemory.h"

int main(int argc, char** argv) {
  bench::Options options;
  const char* only = nullptr;
  const char* markdown = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      options.quick = true;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      // Taking the value here moves i past it. An option given last, without its value, fails the
      // i + 1 test and ends in the usage message and exit code 2.
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--markdown") == 0 && i + 1 < argc) {
      markdown = argv[++i];
    } else {
      std::fprintf(stderr, "usage: qel_bench [--quick] [--only TEXT] [--markdown FILE]\n");
      return 2;
    }
  }
  std::vector<bench::Figure> figures;
  std::vector<bench::Relative> relative;
  bench::AddBridgeFigures(figures, relative, options);
  bench::AddLockFigures(figures, options);
  bool ready = bench::AddPluginFigures(figures, options);
  // The call stands left of && so that these figures are added even when the plugin figures could
  // not be.
  ready = bench::AddVecxmlFigures(figures, options) && ready;

  std::vector<bench::Row> rows;
  std::vector<std::pair<std::string, std::string>> descriptions;  // by family, in order
  // Maps an index in figures to one in rows. The two drift apart once --only or a failed setUp
  // skips a figure, while the Relative entries name figures by their index in figures.
  std::vector<int> rowOf(figures.size(), -1);  // a figure left out has no row
  for (size_t i = 0; i < figures.size(); ++i) {
    const bench::Figure& figure = figures[i];
    if (only != nullptr && figure.name.find(only) == std::string::npos) continue;
    bench::Row row;
    if (!bench::Measure(figure, options, &row)) {
      // One failed figure costs the exit code but not the run: the remaining figures are still
      // measured and printed.
      ready = false;
      continue;
    }
    row.held = double(RecycledMemoryNow().heldBytes);
    rowOf[i] = int(rows.size());
    rows.push_back(row);
    // Only the previous family is compared, so the figures of one family have to be added next to
    // each other; otherwise its description would appear twice.
    if (descriptions.empty() || descriptions.back().first != figure.family)
      descriptions.emplace_back(figure.family, figure.description);
  }
  for (const bench::Relative& g : relative) {
    if (rowOf[g.figure] < 0 || rowOf[g.reference] < 0) continue;
    const bench::Row& at = rows[size_t(rowOf[g.figure])];
    const bench::Row& reference = rows[size_t(rowOf[g.reference])];
    // Both columns hold library times, so the ratio tells how the library's own cost grows: 3 us
    // against a reference of 2 us gives 1.5. The new Row is complete before push_back can move the
    // vector's storage, which ends the life of at and reference.
    rows.push_back(bench::Row{g.name, bench::kGrowthFamily, at.library, reference.library, 0, 0});
  }
  // Growth rows are appended last, so the last row's family tells whether any was made.
  if (!relative.empty() && rows.size() > 0 && rows.back().family == bench::kGrowthFamily)
    descriptions.emplace_back(bench::kGrowthFamily, bench::kGrowthDescription);

  char heading[512];
  std::snprintf(heading, sizeof heading,
                "Medians per operation (per append for N = ...) of %d interleaved repetitions%s; "
                "ratio = library / baseline, range = the lowest and highest ratio of one "
                "repetition's two sides; held = memory in qel_dev's recycler of freed blocks after "
                "the figure, at most %.1f MiB.",
                options.quick ? 1 : options.repetitions, options.quick ? ", quick sizes" : "",
                double(RecycledMemoryNow().boundBytes) / (1 << 20));
  std::printf("%s\n\n", heading);
  bench::PrintTable(rows);
  if (markdown != nullptr) {
    std::FILE* out = std::fopen(markdown, "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "qel_bench: cannot write %s\n", markdown);
      return 1;
    }
    std::fprintf(out, "%s\n\n", heading);
    bench::WriteMarkdown(out, rows, descriptions);
    // Buffered text may reach the disk only here, so a full disk can first show as a failing
    // fclose.
    if (std::fclose(out) != 0) return 1;
  }
  // A missed goal leaves the exit code alone; only figures that could not be added or set up turn
  // it into 1.
  return ready ? 0 : 1;
}
