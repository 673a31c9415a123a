// The data bridge: LabVIEW data into value classes and back, formatting, and arrays and
// strings built one element at a time, each against the same work by hand.
#include "Figures.h"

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
  Figure f;
  f.name = name;
  f.library = [=] {
    ErrorCluster error;
    WriteBack(Value(in->handle), &error, &libraryOut->handle);
  };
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

Figure NumericRoundTrip(int count) {
  std::vector<double> values;
  values.resize(size_t(count));
  for (int i = 0; i < count; ++i) values[size_t(i)] = i * 0.5;
  return RoundTrip<TFloat64Array>(
      "TArray<double> " + Size(count, "") + " from a handle and back",
      lvhost::NewArray<LV_float64Array>(LVTypeFloat64, values), 0,
      [](LV_float64Array** block, LV_float64Array*** out) {
        const int32_t n = byhand::Count(block);
        void* copy = std::malloc(size_t(n) * sizeof(double));
        std::memcpy(copy, byhand::Elements(block), size_t(n) * sizeof(double));
        byhand::Write(LVTypeFloat64, out, copy, n, sizeof(double));
        std::free(copy);
      });
}

Figure StringRoundTrip(int bytes) {
  return RoundTrip<TString>(
      "TString " + Size(bytes, "B") + " from an LStr and back",
      lvhost::NewString(std::string(size_t(bytes), 's')), 0, [](LStr** text, LStr*** out) {
        const int32_t n = byhand::Count(text);
        char* copy = static_cast<char*>(std::malloc(size_t(n) + 1));
        std::memcpy(copy, byhand::Elements(text), size_t(n));
        copy[n] = '\0';
        byhand::Write(LVTypeUInt8, out, copy, n, 1);
        std::free(copy);
      });
}

Figure TableRoundTrip(int rows, int columns) {
  std::vector<std::vector<double>> table(size_t(rows), std::vector<double>(size_t(columns), 1.5));
  return RoundTrip<TFloat64ArrayArray>(
      "TArrayArray " + std::to_string(rows) + " x " + std::to_string(columns) +
          " doubles, handles reused",
      lvhost::NewArrayOfArrays<LV_float64ArrayArray, double>(LVTypeFloat64, table), 1,
      [](LV_float64ArrayArray** block, LV_float64ArrayArray*** out) {
        const int32_t n = byhand::Count(block);
        double** copies = static_cast<double**>(std::malloc(size_t(n) * sizeof(double*)));
        int32_t* lengths = static_cast<int32_t*>(std::malloc(size_t(n) * sizeof(int32_t)));
        for (int32_t i = 0; i < n; ++i) {
          void* row = Slot<void*>(block, i);
          lengths[i] = byhand::Count(row);
          copies[i] = static_cast<double*>(std::malloc(size_t(lengths[i]) * sizeof(double)));
          std::memcpy(copies[i], byhand::Elements(row), size_t(lengths[i]) * sizeof(double));
        }
        WriteHandles(out, n, [&](int32_t i, UHandle* slot) {
          byhand::Write(LVTypeFloat64, slot, copies[i], lengths[i], sizeof(double));
          std::free(copies[i]);
        });
        std::free(copies);
        std::free(lengths);
      });
}

// The baseline makes one allocation per element, as C code holding the strings would.
Figure StringArrayRoundTrip(int count, int length) {
  return RoundTrip<TStringArray>(
      "TStringArray " + Count(count) + " x " + std::to_string(length) +
          " bytes from a handle and back",
      lvhost::NewStringArray(std::vector<std::string>(size_t(count), std::string(size_t(length), 'w'))),
      1, [](LV_stringArray** block, LV_stringArray*** out) {
        const int32_t n = byhand::Count(block);
        char** copies = static_cast<char**>(std::malloc(size_t(n) * sizeof(char*)));
        for (int32_t i = 0; i < n; ++i) {
          LStr** element = Slot<LStr**>(block, i);
          const int32_t bytes = (*element)->cnt;
          copies[i] = static_cast<char*>(std::malloc(size_t(bytes) + 1));
          std::memcpy(copies[i], (*element)->str, size_t(bytes));
          copies[i][bytes] = '\0';
        }
        WriteHandles(out, n, [&](int32_t i, UHandle* slot) {
          byhand::Write(LVTypeUInt8, slot, copies[i], int32_t(std::strlen(copies[i])), 1);
          std::free(copies[i]);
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

// Building up from empty, one element at a time: each side is build(n); times are per
// append.
template <typename Library, typename Baseline>
Figure Appends(const std::string& what, int n, Library library, Baseline baseline) {
  Figure f;
  f.name = what + ", N = " + Count(n);
  f.units = n;
  f.library = [=] { library(n); };
  f.baseline = [=] { baseline(n); };
  return f;
}

Figure NumericAppends(int n) {
  return Appends(
      "TArray<double> append", n,
      [](int count) {
        TFloat64Array array;
        for (int i = 0; i < count; ++i) array.Insert(double(i), -1);
        Consume(static_cast<const double*>(array), sizeof(double));
      },
      [](int count) {
        byhand::Growing<double> buffer;
        for (int i = 0; i < count; ++i) buffer.Append(double(i));
        Consume(buffer.data, sizeof(double));
      });
}

Figure StringAppends(int n) {
  return Appends(
      "TString += one character", n,
      [](int count) {
        TString text;
        for (int i = 0; i < count; ++i) text += "x";
        Consume(text.CStr(), text.Length());
      },
      [](int count) {
        byhand::Growing<char> buffer;
        for (int i = 0; i < count; ++i) buffer.Append('x');
        buffer.Append('\0');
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

}  // namespace

void AddBridgeFigures(std::vector<Figure>& figures, std::vector<Growth>& growth,
                      const Options& options) {
  const int scale = options.quick ? 16 : 1;
  figures.push_back(NumericRoundTrip((1 << 20) / scale));
  figures.push_back(StringRoundTrip((1 << 20) / scale));
  figures.push_back(TableRoundTrip(1000 / scale, 1000));
  figures.push_back(StringArrayRoundTrip(100000 / scale, 16));
  figures.push_back(Formatting(false));
  figures.push_back(Formatting(true));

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
    for (int n : sizes) figures.push_back(family.make(n));
    // Per append at the largest N up to 100k against N = 1k: the cost of growth itself.
    const size_t largest = first + std::min<size_t>(sizes.size(), 3) - 1;
    growth.push_back(Growth{std::string(family.name) + " per op, N = " + Count(sizes[largest - first]) +
                                " / 1k",
                            largest, first});
  }
}

}  // namespace bench
