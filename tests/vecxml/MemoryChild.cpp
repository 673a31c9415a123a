// Runs vecxml's run routine on a table with one long value after taking nearly all of
// the process's address space, so that the run's own allocations meet a full memory.
//   vecxml_memory_child <file> <free KiB> <value MiB>
// Prints "result=<r> status=<s> code=<c> source='<text>'" and exits 0; a run that ends
// the process prints nothing of the kind.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LVHost.h"
#include "VecxmlModule.h"

namespace {

// Reserves every free range of the address space but one of keepBytes, which stays
// free, and then the heap's own room down to pieces of 4 KiB, so that the run finds
// little more than keepBytes; Release gives everything back.
class AddressSpaceHog {
 public:
  explicit AddressSpaceHog(size_t keepBytes) {
    void* kept = keepBytes > 0 ? VirtualAlloc(nullptr, keepBytes, MEM_RESERVE, PAGE_NOACCESS) : nullptr;
    for (size_t size = size_t(1) << 30; size >= 64 * 1024; size /= 2) {
      while (void* range = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) ranges_.push_back(range);
    }
    // Room for the pointers first: the heap pieces must not need the heap to be counted.
    pieces_.reserve(kMostPieces);
    for (size_t size = size_t(1) << 20; size >= 4096; size /= 2) {
      while (pieces_.size() < kMostPieces) {
        void* piece = std::malloc(size);
        if (piece == nullptr) break;
        pieces_.push_back(piece);
      }
    }
    if (kept != nullptr) VirtualFree(kept, 0, MEM_RELEASE);
  }
  void Release() {
    for (void* piece : pieces_) std::free(piece);
    pieces_.clear();
    for (void* range : ranges_) VirtualFree(range, 0, MEM_RELEASE);
    ranges_.clear();
  }

 private:
  static constexpr size_t kMostPieces = 1 << 16;
  std::vector<void*> ranges_;
  std::vector<void*> pieces_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 64;
  vecxml_testing::VecxmlModule module;
  auto run = module.Get<vecxml_testing::RunRoutine>(qel::kCinRun);
  if (run == nullptr) return 2;

  // A long value with a line feed in every mebibyte, in the row that stands still.
  std::string value(size_t(std::atoi(argv[3])) << 20, 'v');
  for (size_t at = 1 << 20; at < value.size(); at += 1 << 20) value[at] = '\n';
  LV_stringArray** names = lvhost::NewStringArray({"long", "short"});
  LV_stringArrayArray** values = lvhost::NewStringTable({{value}, {"a", "b"}});
  value = std::string();
  LV_int32Array** order = lvhost::NewArray<LV_int32Array>(LVTypeInt32, std::vector<long>{0, 1});
  LStr** trailer = lvhost::NewString("");
  LStr** path = lvhost::NewString(argv[1]);
  LV_ErrorCluster cluster = lvhost::NewCluster(false, 0, "");

  AddressSpaceHog hog(size_t(std::atoi(argv[2])) << 10);
  MgErr result = run(&cluster, path, names, values, order, trailer);
  hog.Release();

  std::printf("result=%d status=%d code=%d source='%s'\n", int(result), int(cluster.status),
              int(cluster.code), lvhost::ReadString(cluster.source).c_str());
  lvhost::FreeCluster(cluster);
  lvhost::Free(path);
  lvhost::Free(trailer);
  lvhost::Free(order);
  lvhost::Free(values, 2);
  lvhost::Free(names, 1);
  return 0;
}
