// vecxml's export of every combination of a table, as LabVIEW calls it, against writing
// the same bytes with fwrite.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CinHeader.h"
#include "HostHandles.h"
#include "WindowsHandles.h"
#include "Figures.h"
#include "LVHost.h"
#include "TableShapes.h"
#include "qel_dev.h"

namespace bench {
namespace {

// The cast in FindRun checks nothing, so this signature has to agree with the module's routine in
// parameter order, types and calling convention.
typedef MgErr (*RunRoutine)(LV_ErrorCluster* errorIO, LStr** path, LV_stringArray** names,
                            LV_stringArrayArray** values, LV_int32Array** order, LStr** trailer);

// The run routine, found through GetLVSBHeader's header as LabVIEW finds it.
RunRoutine FindRun(HMODULE module) {
  // The detour through void (*)() keeps GCC from warning about a cast between incompatible
  // function types.
  auto header = reinterpret_cast<const void* (*)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "GetLVSBHeader")));
  if (header == nullptr) return nullptr;
  return reinterpret_cast<RunRoutine>(qel::CinRoutineOf(header(), qel::kCinRun));
}

// The two files the sides write, in the working directory (the bench station).
const char kExported[] = "vecxml-bench.xml";
// All exports share these two names, so each figure overwrites or deletes the files of the one
// before; two processes in one directory would collide.
const char kWritten[] = "fwrite-bench.xml";

// One table's handles, made as LabVIEW would hand them to the module, and the document
// the module wrote from them, which the baseline writes again.
struct Export {
  // Borrowed from the loaded module and valid only while that stays loaded; the handles below are
  // owned and released with the Export.
  RunRoutine run;
  qel::UniqueHostHandle<LV_stringArray**, lvhost::kPlainHandles> names;
  qel::UniqueHostHandle<LV_stringArrayArray**, lvhost::kTableHandles> values;
  qel::UniqueHostHandle<LV_int32Array**> order;
  qel::UniqueHostHandle<LStr**> trailer;
  qel::UniqueHostHandle<LStr**> path{lvhost::NewString(kExported)};
  std::string document;

  Export(RunRoutine routine, const vecxml_testing::TableShape& shape) : run(routine) {
    names.reset(lvhost::NewStringArray(shape.names));
    values.reset(lvhost::NewStringTable(shape.values));
    order.reset(lvhost::NewArray<LV_int32Array>(
        LVTypeInt32, std::vector<long>(shape.order.begin(), shape.order.end())));
    trailer.reset(lvhost::NewString(shape.trailer));
  }
  // A run counts as good only when the routine returns 0 and also leaves the cluster's status
  // clear. The verdict is taken before FreeCluster, since the cluster is not to be read after it.
  // Each call gets a new cluster, so an error cannot carry over into the next run.
  bool Run() {
    LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
    const MgErr result = run(&cluster, path.get(), names.get(), values.get(), order.get(), trailer.get());
    const bool ok = result == 0 && cluster.status == 0;
    lvhost::FreeCluster(cluster);
    return ok;
  }
  void WriteByHand() const {
    FILE* out = std::fopen(kWritten, "wb");
    std::fwrite(document.data(), 1, document.size(), out);
    std::fclose(out);
  }
};

// The whole file in one exactly sized block (a large document has no room to spare in a
// 32-bit process); false when it cannot be read.
bool ReadAll(const char* file, std::string* bytes) {
  FILE* in = std::fopen(file, "rb");
  if (in == nullptr) return false;
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  bytes->resize(size_t(size));
  // An empty file counts as a failure, as does a short read. The size test also guards the
  // division of labour with fread, which is skipped when there is nothing to fetch.
  const bool read = size > 0 && std::fread(&(*bytes)[0], 1, size_t(size), in) == size_t(size);
  std::fclose(in);
  return read;
}

// The exponent indexes the table directly, so it must lie between 0 and 6; 3 gives "1,000".
std::string Combinations(int exponent) {
  const char* counts[] = {"1", "10", "100", "1,000", "10,000", "100,000", "1,000,000"};
  return counts[exponent];
}

const char kFamily[] = "vecxml export against fwrite";
const char kDescription[] =
    "the module's run routine, found through GetLVSBHeader and called as LabVIEW calls it, "
    "writes every combination of a table into a file of the bench station; the baseline "
    "writes the same bytes (the document that run wrote) with one fwrite into another file. "
    "Both open, write and close their file. The shapes: rows of ten values; seven rows, "
    "those of ten first and then rows of one value; rows of one value before, between and "
    "after the rows of ten; rows of two values (2^10, 2^13, 2^17 combinations for 1,000, "
    "10,000 and 100,000); names of 120 characters; a trailer of two lines; the last row "
    "shown first. The export of 10 combinations shows the fixed cost of an export: the "
    "library's time beyond the baseline's. 1,000,000 combinations only for the first two "
    "shapes, whose documents (about 270 and 450 MB) the baseline can still hold in memory in "
    "a 32-bit process; each side writes that much 3 times (1 warm-up and 3 repetitions). "
    "Both files are deleted when the benchmark ends.";

}  // namespace

bool AddVecxmlFigures(std::vector<Figure>& figures, const Options& options) {
  // Static, so that the module stays loaded after this function returns: the figures keep the run
  // pointer and call it much later.
  static qel::UniqueModule module{LoadLibraryA("vecxml.dll")};
  RunRoutine run = module ? FindRun(module.get()) : nullptr;
  if (run == nullptr) {
    std::fprintf(stderr, "qel_bench: vecxml.dll or its run routine not found\n");
    return false;
  }
  using vecxml_testing::ShapeKind;
  // Powers of ten: a quick run stops at 1,000 combinations, a full one at 1,000,000.
  const int largest = options.quick ? 3 : 6;
  auto add = [&](ShapeKind kind, int exponent) {
    // The closures below share this one slot, which is empty until setUp fills it. The outer
    // shared_ptr makes them copyable, as std::function demands; the inner unique_ptr lets tearDown
    // free the handles and the document while the closures live on, so that large documents of
    // different figures need not be in memory together.
    auto e = std::make_shared<std::unique_ptr<Export>>();
    const vecxml_testing::TableShape shape = vecxml_testing::ShapeOf(kind, exponent);
    Figure f;
    f.name = "vecxml " + shape.name + ", " + Combinations(exponent) + " combinations";
    f.family = kFamily;
    f.description = kDescription;
    if (exponent >= 6) f.repetitions = 3;
    // From 1,000 combinations up the goal is a ratio. Below that the fixed cost of an export
    // outweighs the writing and a ratio would say little, so the goal is at most 100 us beyond the
    // baseline.
    if (exponent >= 3) {
      f.maxRatio = 1.3;
    } else {
      f.maxExtraSeconds = 100e-6;
    }
    f.setUp = [e, run, shape] {
      e->reset(new Export(run, shape));
      Export& x = **e;
      // The order matters: this untimed run creates the file that ReadAll then loads as the
      // baseline's document. Without it WriteByHand would have nothing to write.
      if (!x.Run() || !ReadAll(kExported, &x.document)) {
        std::fprintf(stderr, "qel_bench: the vecxml export of %s failed\n", shape.name.c_str());
        return false;
      }
      return true;
    };
    f.tearDown = [e] {
      e->reset();
      DeleteFileA(kExported);
      DeleteFileA(kWritten);
    };
    f.library = [e] { (*e)->Run(); };
    f.baseline = [e] { (*e)->WriteByHand(); };
    figures.push_back(f);
  };
  add(ShapeKind::kRowsOfTen, 1);
  for (ShapeKind kind : vecxml_testing::kShapeKinds) {
    const bool huge = kind == ShapeKind::kRowsOfTen || kind == ShapeKind::kSingleValuesLast;
    // In a full run the two huge shapes get exponents 3 to 6 and the others 3 to 5. In a quick run
    // largest is 3, so each shape is exported once, at 1,000 combinations.
    for (int exponent = 3; exponent <= (huge ? largest : std::min(largest, 5)); ++exponent)
      add(kind, exponent);
  }
  return true;
}

}  // namespace bench
