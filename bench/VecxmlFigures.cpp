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
#include "qel_dev.h"

namespace bench {
namespace {

typedef MgErr (*RunRoutine)(LV_ErrorCluster* errorIO, LStr** path, LV_stringArray** names,
                            LV_stringArrayArray** values, LV_int32Array** order, LStr** trailer);

// The run routine, found through GetLVSBHeader's header as LabVIEW finds it.
RunRoutine FindRun(HMODULE module) {
  auto header = reinterpret_cast<const void* (*)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "GetLVSBHeader")));
  if (header == nullptr) return nullptr;
  return reinterpret_cast<RunRoutine>(qel::CinRoutineOf(header(), qel::kCinRun));
}

// The two files the sides write, in the working directory (the bench station).
const char kExported[] = "vecxml-bench.xml";
const char kWritten[] = "fwrite-bench.xml";

struct Export {
  qel::UniqueModule module{LoadLibraryA("vecxml.dll")};
  RunRoutine run = module ? FindRun(module.get()) : nullptr;
  qel::UniqueHostHandle<LV_stringArray**, lvhost::kPlainHandles> names;
  qel::UniqueHostHandle<LV_stringArrayArray**, lvhost::kTableHandles> values;
  qel::UniqueHostHandle<LV_int32Array**> order;
  qel::UniqueHostHandle<LStr**> trailer{lvhost::NewString("</table>")};
  qel::UniqueHostHandle<LStr**> path;
  std::string document;  // what one export writes

  ~Export() {
    DeleteFileA(kExported);
    DeleteFileA(kWritten);
  }
  bool Run() {
    LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");
    const MgErr result = run(&cluster, path.get(), names.get(), values.get(), order.get(), trailer.get());
    const bool ok = result == 0 && cluster.status == 0;
    lvhost::FreeCluster(cluster);
    return ok;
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
  const bool read = size > 0 && std::fread(&(*bytes)[0], 1, size_t(size), in) == size_t(size);
  std::fclose(in);
  return read;
}

}  // namespace

bool AddVecxmlFigures(std::vector<Figure>& figures, const Options& options) {
  // Six vectors of ten values (quick: of five) give every combination of them.
  const int perVector = options.quick ? 5 : 10;
  auto e = std::make_shared<Export>();
  if (e->run == nullptr) {
    std::fprintf(stderr, "qel_bench: vecxml.dll or its run routine not found\n");
    return false;
  }
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> values;
  std::vector<long> order;
  for (int v = 0; v < 6; ++v) {
    names.push_back(std::string(1, char('a' + v)));
    values.emplace_back();
    for (int k = 0; k < perVector; ++k) values.back().push_back(std::to_string(k));
    order.push_back(v);
  }
  e->names.reset(lvhost::NewStringArray(names));
  e->values.reset(lvhost::NewStringTable(values));
  e->order.reset(lvhost::NewArray<LV_int32Array>(LVTypeInt32, order));
  e->path.reset(lvhost::NewString(kExported));
  if (!e->Run()) {
    std::fprintf(stderr, "qel_bench: the vecxml export failed\n");
    return false;
  }
  if (!ReadAll(kExported, &e->document)) {
    std::fprintf(stderr, "qel_bench: the exported document cannot be read back\n");
    return false;
  }

  int combinations = 1;
  for (int v = 0; v < 6; ++v) combinations *= perVector;
  Figure f;
  f.name = "vecxml export of " + std::to_string(combinations) + " combinations, against fwrite";
  f.repetitions = 3;  // each side writes about 340 MB
  f.library = [e] { e->Run(); };
  f.baseline = [e] {
    FILE* out = std::fopen(kWritten, "wb");
    std::fwrite(e->document.data(), 1, e->document.size(), out);
    std::fclose(out);
  };
  figures.push_back(f);
  return true;
}

}  // namespace bench
