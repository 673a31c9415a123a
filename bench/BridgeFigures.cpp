// The data bridge: LabVIEW data into value classes and back, formatting, and arrays and
// strings built one element at a time, each against the same work by hand.
#include "Figures.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ByHand.h"
#include "LVHost.h"
#include "qel_dev.h"

namespace bench {
namespace {

// A handle the figure owns (its input, or an out-handle its side writes again and again,
// as a LabVIEW diagram reuses it), disposed of with its nested handles when the last
// side that holds it goes.
template <typename H>
struct Owned {
  H handle;
  int levels;
  Owned(H h, int nesting) : handle(h), levels(nesting) {}
  ~Owned() { lvhost::Free(handle, levels); }
};

void WriteBack(const TString& value, ErrorCluster* error, LStr*** handle) {
  value.SetLV_String(error, handle);
}
template <typename Value, typename H>
void WriteBack(const Value& value, ErrorCluster* error, H* handle) {
  value.SetLV_Array(error, handle);
}

// A LabVIEW block read into a Value and written back into a reused handle, against
// byHand(block, &out) doing the same.
template <typename Value, typename H, typename ByHand>
Figure RoundTrip(const std::string& name, H block, int levels, ByHand byHand) {
  auto in = std::make_shared<Owned<H>>(block, levels);
  auto libraryOut = std::make_shared<Owned<H>>(nullptr, levels);
  auto baselineOut = std::make_shared<Owned<H>>(nullptr, levels);
  // The error sink a module makes once per call from LabVIEW's cluster, for all its
  // transfers; the transfer is what is measured.
  auto error = std::make_shared<ErrorCluster>();
  Figure f;
  f.name = name;
  f.library = [=] { WriteBack(Value(in->handle), error.get(), &libraryOut->handle); };
  f.baseline = [=] { byHand(in->handle, &baselineOut->handle); };
  return f;
}

std::string Size(int count, const char* unit) {
  if (count >= (1 << 20) && count % (1 << 20) == 0) return std::to_string(count >> 20) + " Mi" + unit;
  if (count >= 1024 && count % 1024 == 0) return std::to_string(count >> 10) + " Ki" + unit;
  return std::to_string(count) + unit;
}

std::string Count(int n) {
  if (n >= 1000000 && n % 1000000 == 0) return std::to_string(n / 1000000) + "M";
  if (n >= 1000 && n % 1000 == 0) return std::to_string(n / 1000) + "k";
  return std::to_string(n);
}

// Every element handle of an array of handles written by write(i, slot), new slots
// starting null, then the count: what the baselines do for string arrays and tables.
template <typename Write>
void WriteHandles(void* handle, int32_t count, Write write) {
  UHandle* outer = static_cast<UHandle*>(handle);
  const int32_t had = *outer == nullptr ? 0 : byhand::Count(*outer);
  NumericArrayResize(LVTypeUInt32, 1, outer, count);
  for (int32_t i = 0; i < count; ++i) {
    UHandle* slot = reinterpret_cast<UHandle*>(byhand::Elements(*outer) + size_t(i) * sizeof(UHandle));
    if (i >= had) *slot = nullptr;
    write(i, slot);
  }
  std::memcpy(**outer, &count, sizeof count);
}

template <typename Element>
Element Slot(const void* handle, int32_t i) {
  Element element;
  std::memcpy(&element, byhand::Elements(handle) + size_t(i) * sizeof element, sizeof element);
  return element;
}

// The two baselines of a transfer: the same work by hand (a new buffer for each call, as
// the library makes a new value), or the reused-buffer limit (the same copies into a
// buffer allocated and touched once, which nothing that copies the data can beat).
enum class Baseline { kByHand, kLimit };

const char* Against(Baseline baseline) {
  return baseline == Baseline::kLimit ? ", against the reused-buffer limit" : "";
}

// A buffer of bytes that the limit baselines allocate and touch once, before timing.
std::shared_ptr<std::vector<char>> Touched(size_t bytes) {
  return std::make_shared<std::vector<char>>(bytes, '\1');
}

LV_float64Array** DoublesBlock(int count) {
  std::vector<double> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[size_t(i)] = i * 0.5;
  return lvhost::NewArray<LV_float64Array>(LVTypeFloat64, values);
}

// Reads a block of doubles into a buffer and writes it to *out: a new buffer each time by
// hand, the one given buffer at the limit.
void DoublesByHand(LV_float64Array** block, LV_float64Array*** out, std::vector<char>* reused) {
  const int32_t n = byhand::Count(block);
  void* copy = reused != nullptr ? reused->data() : std::malloc(size_t(n) * sizeof(double));
  std::memcpy(copy, byhand::Elements(block), size_t(n) * sizeof(double));
  byhand::Write(LVTypeFloat64, out, copy, n, sizeof(double));
  if (reused == nullptr) std::free(copy);
}

Figure NumericRoundTrip(int count, Baseline baseline) {
  auto reused = baseline == Baseline::kLimit ? Touched(size_t(count) * sizeof(double)) : nullptr;
  return RoundTrip<TFloat64Array>(
      "TArray<double> " + Size(count, "") + " from a handle and back" + Against(baseline),
      DoublesBlock(count), 0, [reused](LV_float64Array** block, LV_float64Array*** out) {
        DoublesByHand(block, out, reused.get());
      });
}

Figure StringRoundTrip(int bytes, Baseline baseline) {
  auto reused = baseline == Baseline::kLimit ? Touched(size_t(bytes) + 1) : nullptr;
  return RoundTrip<TString>(
      "TString " + Size(bytes, "B") + " from an LStr and back" + Against(baseline),
      lvhost::NewString(std::string(size_t(bytes), 's')), 0, [reused](LStr** text, LStr*** out) {
        const int32_t n = byhand::Count(text);
        char* copy = reused != nullptr ? reused->data() : static_cast<char*>(std::malloc(size_t(n) + 1));
        std::memcpy(copy, byhand::Elements(text), size_t(n));
        copy[n] = '\0';
        byhand::Write(LVTypeUInt8, out, copy, n, 1);
        if (reused == nullptr) std::free(copy);
      });
}

// Transfers whose sizes vary within 10 % from one to the next (inputs of count * 0.95 to
// count * 1.05 elements, taken in a scattered order), against the limit: one buffer of
// the largest size, reused.
Figure VaryingRoundTrip(int count) {
  constexpr int kInputs = 16;
  struct Inputs {
    std::vector<LV_float64Array**> blocks;
    LV_float64Array** libraryOut = nullptr;
    LV_float64Array** limitOut = nullptr;
    std::vector<char> reused;
    int next = 0;
    ~Inputs() {
      for (LV_float64Array** block : blocks) lvhost::Free(block, 0);
      lvhost::Free(libraryOut, 0);
      lvhost::Free(limitOut, 0);
    }
    LV_float64Array** Next() { return blocks[size_t(next++ * 7 % kInputs)]; }
  };
  auto inputs = std::make_shared<Inputs>();
  for (int i = 0; i < kInputs; ++i)
    inputs->blocks.push_back(DoublesBlock(int(count * (0.95 + 0.1 * i / (kInputs - 1)))));
  inputs->reused.assign(size_t(count * 1.05 + 1) * sizeof(double), '\1');
  Figure f;
  f.name = "TArray<double> " + Size(count, "") + " +-5 % from a handle and back" +
           Against(Baseline::kLimit);
  f.library = [inputs] {
    ErrorCluster error;
    TFloat64Array(inputs->Next()).SetLV_Array(&error, &inputs->libraryOut);
  };
  f.baseline = [inputs] { DoublesByHand(inputs->Next(), &inputs->limitOut, &inputs->reused); };
  return f;
}

// Round trips of count doubles in `threads` threads at once, each with its own handles;
// times are per round trip of one thread.
Figure ThreadedRoundTrip(int threads, int count, int iterations) {
  struct Lane {
    LV_float64Array** in = nullptr;
    LV_float64Array** libraryOut = nullptr;
    LV_float64Array** limitOut = nullptr;
    std::vector<char> reused;
    bool library = true;
    int iterations = 0;
  };
  struct Lanes {
    std::vector<Lane> lanes;
    ~Lanes() {
      for (Lane& lane : lanes) {
        lvhost::Free(lane.in, 0);
        lvhost::Free(lane.libraryOut, 0);
        lvhost::Free(lane.limitOut, 0);
      }
    }
    void Run(bool library) {
      std::vector<HANDLE> running;
      for (Lane& lane : lanes) {
        lane.library = library;
        running.push_back(CreateThread(nullptr, 0, &Lanes::RunLane, &lane, 0, nullptr));
      }
      WaitForMultipleObjects(DWORD(running.size()), running.data(), TRUE, INFINITE);
      for (HANDLE thread : running) CloseHandle(thread);
    }
    static DWORD WINAPI RunLane(void* argument) {
      Lane& lane = *static_cast<Lane*>(argument);
      for (int i = 0; i < lane.iterations; ++i) {
        if (lane.library) {
          ErrorCluster error;
          TFloat64Array(lane.in).SetLV_Array(&error, &lane.libraryOut);
        } else {
          DoublesByHand(lane.in, &lane.limitOut, &lane.reused);
        }
      }
      return 0;
    }
  };
  auto lanes = std::make_shared<Lanes>();
  lanes->lanes.resize(size_t(threads));
  for (Lane& lane : lanes->lanes) {
    lane.in = DoublesBlock(count);
    lane.reused.assign(size_t(count) * sizeof(double), '\1');
    lane.iterations = iterations;
  }
  Figure f;
  f.name = "TArray<double> " + Size(count, "") + " round trip in " + std::to_string(threads) +
           " threads" + Against(Baseline::kLimit);
  f.units = iterations;
  f.library = [lanes] { lanes->Run(true); };
  f.baseline = [lanes] { lanes->Run(false); };
  return f;
}

// By hand: a block for each row, as C code that keeps the rows does; at the limit, row
// buffers allocated and touched once.
Figure TableRoundTrip(int rows, int columns, Baseline baseline) {
  std::vector<std::vector<double>> table(size_t(rows), std::vector<double>(size_t(columns), 1.5));
  auto reused = baseline == Baseline::kLimit ? std::make_shared<std::vector<std::vector<double>>>(table)
                                             : nullptr;
  return RoundTrip<TFloat64ArrayArray>(
      "TArrayArray " + std::to_string(rows) + " x " + std::to_string(columns) +
          " doubles, handles reused" + Against(baseline),
      lvhost::NewArrayOfArrays<LV_float64ArrayArray, double>(LVTypeFloat64, table), 1,
      [reused](LV_float64ArrayArray** block, LV_float64ArrayArray*** out) {
        const int32_t n = byhand::Count(block);
        double** copies = static_cast<double**>(std::malloc(size_t(n) * sizeof(double*)));
        int32_t* lengths = static_cast<int32_t*>(std::malloc(size_t(n) * sizeof(int32_t)));
        for (int32_t i = 0; i < n; ++i) {
          void* row = Slot<void*>(block, i);
          lengths[i] = byhand::Count(row);
          copies[i] = reused != nullptr ? (*reused)[size_t(i)].data()
                                        : static_cast<double*>(std::malloc(size_t(lengths[i]) * sizeof(double)));
          std::memcpy(copies[i], byhand::Elements(row), size_t(lengths[i]) * sizeof(double));
        }
        WriteHandles(out, n, [&](int32_t i, UHandle* slot) {
          byhand::Write(LVTypeFloat64, slot, copies[i], lengths[i], sizeof(double));
          if (reused == nullptr) std::free(copies[i]);
        });
        std::free(copies);
        std::free(lengths);
      });
}

// By hand: one allocation per element, as C code holding the strings would; at the
// limit, element buffers allocated and touched once.
Figure StringArrayRoundTrip(int count, int length, Baseline baseline) {
  auto reused = baseline == Baseline::kLimit
                    ? std::make_shared<std::vector<std::string>>(size_t(count), std::string(size_t(length), '1'))
                    : nullptr;
  return RoundTrip<TStringArray>(
      "TStringArray " + Count(count) + " x " + std::to_string(length) +
          " bytes from a handle and back" + Against(baseline),
      lvhost::NewStringArray(std::vector<std::string>(size_t(count), std::string(size_t(length), 'w'))),
      1, [reused](LV_stringArray** block, LV_stringArray*** out) {
        const int32_t n = byhand::Count(block);
        char** copies = static_cast<char**>(std::malloc(size_t(n) * sizeof(char*)));
        for (int32_t i = 0; i < n; ++i) {
          LStr** element = Slot<LStr**>(block, i);
          const int32_t bytes = (*element)->cnt;
          copies[i] = reused != nullptr ? &(*reused)[size_t(i)][0]
                                        : static_cast<char*>(std::malloc(size_t(bytes) + 1));
          std::memcpy(copies[i], (*element)->str, size_t(bytes));
          copies[i][bytes] = '\0';
        }
        WriteHandles(out, n, [&](int32_t i, UHandle* slot) {
          byhand::Write(LVTypeUInt8, slot, copies[i], int32_t(std::strlen(copies[i])), 1);
          if (reused == nullptr) std::free(copies[i]);
        });
        std::free(copies);
      });
}

const char kFormat[] = "channel %d: %s = %.3f";  // about 25 characters of output

QEL_DEV_PRINTF(3, 4) int FormatByHand(char* buffer, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int produced = std::vsnprintf(buffer, size, format, arguments);
  va_end(arguments);
  return produced;
}

// Into a string that already holds a result of the same length, or (anew) into one that
// holds nothing yet, as an error message is made.
Figure Formatting(bool anew) {
  auto kept = std::make_shared<TString>();
  auto counter = std::make_shared<int>(0);
  Figure f;
  f.name = std::string("TString::Format into ") + (anew ? "a new" : "the same") +
           " string, 25 characters";
  f.library = [=] {
    TString fresh;
    TString& text = anew ? fresh : *kept;
    text.Format(kFormat, ++*counter & 7, "voltage", 1.25);
    Consume(text.CStr(), text.Length());
  };
  f.baseline = [=] {
    char buffer[1025];
    const int produced = FormatByHand(buffer, sizeof buffer, kFormat, ++*counter & 7, "voltage", 1.25);
    Consume(buffer, size_t(produced));
  };
  return f;
}

// Format into a new string against Format into one that holds a result of the same
// length, interleaved in one figure: what making and releasing the result's block costs.
Figure FormattingAnewAgainstReused() {
  auto kept = std::make_shared<TString>();
  auto counter = std::make_shared<int>(0);
  Figure f;
  f.name = "TString::Format into a new string, against Format into the same string";
  f.library = [=] {
    TString fresh;
    fresh.Format(kFormat, ++*counter & 7, "voltage", 1.25);
    Consume(fresh.CStr(), fresh.Length());
  };
  f.baseline = [=] {
    kept->Format(kFormat, ++*counter & 7, "voltage", 1.25);
    Consume(kept->CStr(), kept->Length());
  };
  return f;
}

// Building up from empty, one element at a time: each side is build(n); times are per
// append.
template <typename Library, typename ByHand>
Figure Appends(const std::string& what, int n, Library library, ByHand baseline) {
  Figure f;
  f.name = what + ", N = " + Count(n);
  f.units = n;
  f.library = [=] { library(n); };
  f.baseline = [=] { baseline(n); };
  return f;
}

// The library's side of the append figures, against either kind of raw buffer.
void AppendToNumericArray(int count) {
  TFloat64Array array;
  for (int i = 0; i < count; ++i) array.Insert(double(i), -1);
  Consume(static_cast<const double*>(array), sizeof(double));
}

void AppendToString(int count) {
  TString text;
  for (int i = 0; i < count; ++i) text += "x";
  Consume(text.CStr(), text.Length());
}

Figure NumericAppends(int n) {
  return Appends(
      "TArray<double> append", n,
      AppendToNumericArray,
      [](int count) {
        byhand::Growing<double> buffer;
        for (int i = 0; i < count; ++i) buffer.Append(double(i));
        Consume(buffer.data, sizeof(double));
      });
}

// The growing buffer's appends behind a call of their own, as a library append is when it
// is not inline (growth, a client built before it was): against them, the library's time
// per append is its own work, not the call.
__attribute__((noinline)) void AppendThroughCall(byhand::Growing<double>& buffer, double value) {
  buffer.Append(value);
}

__attribute__((noinline)) void AppendTerminatedThroughCall(byhand::Growing<char>& buffer, char c) {
  buffer.AppendTerminated(c);
}

Figure NumericAppendsAgainstCall(int n) {
  return Appends(
      "TArray<double> append, against appends through a call", n,
      AppendToNumericArray,
      [](int count) {
        byhand::Growing<double> buffer;
        for (int i = 0; i < count; ++i) AppendThroughCall(buffer, double(i));
        Consume(buffer.data, sizeof(double));
      });
}

Figure StringAppendsAgainstCall(int n) {
  return Appends(
      "TString += one character, against appends through a call", n,
      AppendToString,
      [](int count) {
        byhand::Growing<char> buffer;
        for (int i = 0; i < count; ++i) AppendTerminatedThroughCall(buffer, 'x');
        Consume(buffer.data, buffer.size);
      });
}

Figure StringAppends(int n) {
  return Appends(
      "TString += one character", n,
      AppendToString,
      [](int count) {
        byhand::Growing<char> buffer;
        for (int i = 0; i < count; ++i) buffer.AppendTerminated('x');
        Consume(buffer.data, buffer.size);
      });
}

// The baselines of the object arrays keep one block per element in a growing array.
template <typename T>
void GrowingBlocks(int count, const T* element, size_t bytes) {
  byhand::Growing<T*> blocks;
  for (int i = 0; i < count; ++i) {
    T* copy = static_cast<T*>(std::malloc(bytes));
    std::memcpy(copy, element, bytes);
    blocks.Append(copy);
  }
  Consume(blocks.data[0], 1);
  for (size_t i = 0; i < blocks.size; ++i) std::free(blocks.data[i]);
}

Figure StringArrayAppends(int n) {
  return Appends(
      "TStringArray append 16 bytes", n,
      [](int count) {
        const TString element("0123456789abcdef");
        TStringArray array;
        for (int i = 0; i < count; ++i) array.Insert(element, -1);
        Consume(array[0].CStr(), 1);
      },
      [](int count) { GrowingBlocks(count, "0123456789abcdef", 17); });
}

const double kRow[] = {1, 2, 3, 4};

Figure RowAppends(int n) {
  return Appends(
      "TArrayArray append a row of 4", n,
      [](int count) {
        const TFloat64Array row(kRow, 4);
        TFloat64ArrayArray array;
        for (int i = 0; i < count; ++i) array.Insert(row, -1);
        Consume(&array, 1);
      },
      [](int count) { GrowingBlocks(count, kRow, sizeof kRow); });
}

// What each family of figures measures, and against what.
const char kByHandFamily[] = "transfers against the same by hand";
const char kByHandDescription[] =
    "a LabVIEW handle read into a value and written back into a handle that LabVIEW would "
    "reuse (TArray<double>, TString, TArrayArray, TStringArray), against the same work as C "
    "code does it: malloc, memcpy and the memory manager, a new buffer for each call (a block "
    "for each row or element of the arrays of handles).";
const char kLimitFamily[] = "transfers against the reused-buffer limit";
const char kLimitDescription[] =
    "the same transfers against the same copies into a buffer that is allocated and touched "
    "once, before timing: no transfer that copies the data can be faster. For the string "
    "arrays the limit keeps its element buffers from call to call, where every element of a "
    "TStringArray owns its text block: one allocation and release per element. The 1 Ki "
    "figures show the fixed cost of a transfer (the calls, the block, the terminating NUL); "
    "the varying figure takes 16 inputs of 0.95 to 1.05 Mi doubles in a scattered order "
    "against one buffer of the largest size; the threaded one runs 20 round trips per "
    "thread in 8 threads at once, per round trip of one thread.";
const char kFormatFamily[] = "TString::Format";
const char kFormatDescription[] =
    "25 characters formatted into a string that already holds such a result, or into a new "
    "one as an error message is made, against vsnprintf into a stack buffer; and the new "
    "string against the reused one, both in qel_dev, so that the formatter's code placement "
    "(which alone moves a short format by up to 1.8 times) is the same on both sides.";
const char kAppendFamily[] = "appends against a growing raw buffer";
const char kAppendDescription[] =
    "a value built up from empty by N appends of one element, per append, against a raw "
    "buffer that doubles its capacity from 16 with realloc, its append inlined into the loop "
    "(a text buffer NUL-terminated after every append, as a TString is); the object arrays "
    "against a growing array of pointers to a malloc'd copy of each element.";
const char kCallFamily[] = "appends against a raw buffer appended through a call";
const char kCallDescription[] =
    "the same appends against the raw buffer appended through a function that is not "
    "inlined: what the library's append costs when it is a call (growth, or a client built "
    "before the appends became inline).";

}  // namespace

const char kGrowthFamily[] = "growth";
const char kGrowthDescription[] =
    "the library's time per append at the largest N up to 100k against its own at N = 1k: "
    "how the cost of an append grows with N.";

void AddBridgeFigures(std::vector<Figure>& figures, std::vector<Relative>& relative,
                      const Options& options) {
  auto push = [&figures](Figure f, const char* family, const char* description, double maxRatio = 0) {
    f.family = family;
    f.description = description;
    f.maxRatio = maxRatio;
    figures.push_back(f);
  };
  const int scale = options.quick ? 16 : 1;
  for (Baseline baseline : {Baseline::kByHand, Baseline::kLimit}) {
    const bool limit = baseline == Baseline::kLimit;
    const char* family = limit ? kLimitFamily : kByHandFamily;
    const char* description = limit ? kLimitDescription : kByHandDescription;
    push(NumericRoundTrip((1 << 20) / scale, baseline), family, description);
    push(StringRoundTrip((1 << 20) / scale, baseline), family, description);
    if (limit) {
      push(NumericRoundTrip(1024, baseline), family, description, 1.25);
      push(StringRoundTrip(1024, baseline), family, description, 1.25);
    }
    push(TableRoundTrip(1000 / scale, 1000, baseline), family, description);
    push(StringArrayRoundTrip(100000 / scale, 16, baseline), family, description);
  }
  push(VaryingRoundTrip((1 << 20) / scale), kLimitFamily, kLimitDescription);
  push(ThreadedRoundTrip(8, (1 << 16) / scale, options.quick ? 1 : 20), kLimitFamily,
       kLimitDescription);
  push(Formatting(false), kFormatFamily, kFormatDescription);
  push(Formatting(true), kFormatFamily, kFormatDescription);
  push(FormattingAnewAgainstReused(), kFormatFamily, kFormatDescription);

  const std::vector<int> sizes = options.quick ? std::vector<int>{1000, 10000}
                                               : std::vector<int>{1000, 10000, 100000, 1000000};
  struct Family {
    const char* name;
    Figure (*make)(int);
  };
  const Family families[] = {{"TArray<double> append", NumericAppends},
                             {"TString += one character", StringAppends},
                             {"TStringArray append", StringArrayAppends},
                             {"TArrayArray append", RowAppends}};
  for (const Family& family : families) {
    const size_t first = figures.size();
    for (int n : sizes) push(family.make(n), kAppendFamily, kAppendDescription);
    // Per append at the largest N up to 100k against N = 1k: the cost of growth itself.
    const size_t largest = first + std::min<size_t>(sizes.size(), 3) - 1;
    relative.push_back(Relative{std::string(family.name) + " per op, N = " + Count(sizes[largest - first]) +
                                " / 1k",
                            largest, first});
  }
  for (Figure (*make)(int) : {NumericAppendsAgainstCall, StringAppendsAgainstCall})
    for (int n : sizes) push(make(n), kCallFamily, kCallDescription);
}

}  // namespace bench
