// qel_bench_installed: qel_dev's value classes timed against baselines in one process,
// built from the SDK alone. The executable is the LabVIEW process (lvhost exports its
// manager-function table); it makes the handles LabVIEW would hand a module.
//   qel_bench_installed [--quick] [--only TEXT] [--markdown FILE]
//   (--quick: small sizes, one sample each; --only: the figures whose name contains TEXT;
//   --markdown: the table and what each figure measures also into FILE)
#include <cstdio>
#include <cstring>
#include <string>

#include "Figures.h"

namespace {

constexpr int kUsage = 64;

double MiB(long long bytes) { return bytes / 1048576.0; }

// The largest amount held after any sample, against the bound the recycler reports and
// the one docs/performance.md documents: false when it held more than either.
bool ReportRecycler(const Table& table) {
  RecyclerState state = RecyclerNow();
  if (!state.present) {
    std::printf("recycler: this kit has none (no RecycledMemory.h)\n");
    return true;
  }
  long long largest = table.largestHeld();
  long long documented = DocumentedRecyclerBound();
  bool within = largest <= state.bound && largest <= documented;
  std::printf("recycler: held at most %lld bytes (%.2f MiB) after any sample; bound %lld bytes "
              "by RecycledMemoryNow(), %lld bytes (%.2f MiB) as documented "
              "(QEL_DEV_RECYCLE_MIB %s): %s\n",
              largest, MiB(largest), state.bound, documented, MiB(documented), RecyclerSetting(),
              within ? "within the bound" : "OVER THE BOUND");
  if (state.bound != documented)
    std::printf("recycler: the bound it reports differs from the documented one\n");
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string only;
  const char* markdown = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc && *argv[i + 1]) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--markdown") == 0 && i + 1 < argc) {
      markdown = argv[++i];
    } else {
      std::fprintf(stderr, "usage: qel_bench_installed [--quick] [--only TEXT] [--markdown FILE]\n");
      return kUsage;
    }
  }
  Plan plan = quick ? QuickPlan() : FullPlan();
  plan.only = only;
  Table table(plan);
  std::printf("library: qel_dev's value class; baseline: as each figure says; per unit of work, "
              "median of %d runs' median of %d samples each%s\n",
              table.plan().runs, table.plan().pairsPerRun, quick ? " (quick: small sizes)" : "");
  std::printf("limit: the same copies through a buffer allocated and touched once, written "
              "through the memory manager into an output handle already of the size\n");
  std::printf("raw buffer: doubling its capacity with realloc, its append inline in the loop\n");
  std::printf("held: what qel_dev's recycler holds after the figure\n\n");
  table.PrintHeading();
  TransferFigures(table);
  AppendFigures(table);
  std::printf("\n");
  const bool within = ReportRecycler(table);
  if (markdown != nullptr) {
    std::FILE* out = std::fopen(markdown, "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "qel_bench_installed: cannot write %s\n", markdown);
      return 1;
    }
    std::fprintf(out, "Medians per unit of work of %d runs' median of %d samples each; range = the "
                 "lowest and highest ratio of one run's medians; held = what qel_dev's recycler "
                 "holds after the figure.\n\n", table.plan().runs, table.plan().pairsPerRun);
    table.WriteMarkdown(out);
    if (std::fclose(out) != 0) return 1;
  }
  return within ? 0 : 1;
}
