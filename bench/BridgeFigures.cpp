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

// The handles of one figure, disposed of when its last side goes.
struct Handles {
  std::vector<std::pair<const void*, int>> owned;  // handle and nesting levels
  ~Handles() {
    for (auto& h : owned) lvhost::Free(h.first, h.second);
  }
  template <typename H>
  H* Keep(H* handle, int levels) {
    owned.emplace_back(handle, levels);
    return handle;
  }
};

// Out-handles the sides write into again and again, as a LabVIEW diagram reuses them.
template <typename H>
struct Reused {
  H handle = nullptr;
  int levels;
  explicit Reused(int nesting) : levels(nesting) {}
  ~Reused() { lvhost::Free(handle, levels); }
};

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

Figure NumericRoundTrip(int count) {
  std::vector<double> values;
  values.resize(size_t(count));
  for (int i = 0; i < count; ++i) values[size_t(i)] = i * 0.5;
  auto in = std::make_shared<Handles>();
  LV_float64Array** block = in->Keep(lvhost::NewArray<LV_float64Array>(LVTypeFloat64, values), 0);
  auto libraryOut = std::make_shared<Reused<LV_float64Array**>>(0);
  auto baselineOut = std::make_shared<Reused<LV_float64Array**>>(0);
  Figure f;
  f.name = "TArray<double> " + Size(count, "") + " from a handle and back";
  f.library = [=] {
    (void)in;  // keeps the input alive
    ErrorCluster error;
    TFloat64Array array(block);
    array.SetLV_Array(&error, &libraryOut->handle);
  };
  f.baseline = [=] {
    (void)in;
    const int32_t n = byhand::Count(block);
    void* copy = std::malloc(size_t(n) * sizeof(double));
    std::memcpy(copy, byhand::Elements(block), size_t(n) * sizeof(double));
    byhand::Write(LVTypeFloat64, &baselineOut->handle, copy, n, sizeof(double));
    std::free(copy);
  };
  return f;
}

Figure StringRoundTrip(int bytes) {
  auto in = std::make_shared<Handles>();
  LStr** text = in->Keep(lvhost::NewString(std::string(size_t(bytes), 's')), 0);
  auto libraryOut = std::make_shared<Reused<LStr**>>(0);
  auto baselineOut = std::make_shared<Reused<LStr**>>(0);
  Figure f;
  f.name = "TString " + Size(bytes, "B") + " from an LStr and back";
  f.library = [=] {
    (void)in;  // keeps the input alive
    ErrorCluster error;
    TString s(text);
    s.SetLV_String(&error, &libraryOut->handle);
  };
  f.baseline = [=] {
    (void)in;
    const int32_t n = byhand::Count(text);
    char* copy = static_cast<char*>(std::malloc(size_t(n) + 1));
    std::memcpy(copy, byhand::Elements(text), size_t(n));
    copy[n] = '\0';
    byhand::Write(LVTypeUInt8, &baselineOut->handle, copy, n, 1);
    std::free(copy);
  };
  return f;
}

Figure TableRoundTrip(int rows, int columns) {
  std::vector<std::vector<double>> table(size_t(rows), std::vector<double>(size_t(columns), 1.5));
  auto in = std::make_shared<Handles>();
  LV_float64ArrayArray** block = in->Keep(
      lvhost::NewArrayOfArrays<LV_float64ArrayArray, double>(LVTypeFloat64, table), 1);
  auto libraryOut = std::make_shared<Reused<LV_float64ArrayArray**>>(1);
  auto baselineOut = std::make_shared<Reused<LV_float64ArrayArray**>>(1);
  Figure f;
  f.name = "TArrayArray " + std::to_string(rows) + " x " + std::to_string(columns) +
           " doubles, handles reused";
  f.library = [=] {
    (void)in;  // keeps the input alive
    ErrorCluster error;
    TFloat64ArrayArray array(block);
    array.SetLV_Array(&error, &libraryOut->handle);
  };
  f.baseline = [=] {
    (void)in;
    const int32_t n = byhand::Count(block);
    double** copies = static_cast<double**>(std::malloc(size_t(n) * sizeof(double*)));
    int32_t* lengths = static_cast<int32_t*>(std::malloc(size_t(n) * sizeof(int32_t)));
    for (int32_t i = 0; i < n; ++i) {
      void* row;
      std::memcpy(&row, byhand::Elements(block) + size_t(i) * sizeof row, sizeof row);
      lengths[i] = byhand::Count(row);
      copies[i] = static_cast<double*>(std::malloc(size_t(lengths[i]) * sizeof(double)));
      std::memcpy(copies[i], byhand::Elements(row), size_t(lengths[i]) * sizeof(double));
    }
    UHandle* outer = reinterpret_cast<UHandle*>(&baselineOut->handle);
    const int32_t had = *outer == nullptr ? 0 : byhand::Count(*outer);
    NumericArrayResize(LVTypeUInt32, 1, outer, n);
    for (int32_t i = 0; i < n; ++i) {
      UHandle* slot = reinterpret_cast<UHandle*>(byhand::Elements(*outer) + size_t(i) * sizeof(UHandle));
      if (i >= had) *slot = nullptr;
      byhand::Write(LVTypeFloat64, slot, copies[i], lengths[i], sizeof(double));
      std::free(copies[i]);
    }
    std::memcpy(**outer, &n, sizeof n);
    std::free(copies);
    std::free(lengths);
  };
  return f;
}

Figure StringArrayRoundTrip(int count, int length) {
  auto in = std::make_shared<Handles>();
  LV_stringArray** block = in->Keep(
      lvhost::NewStringArray(std::vector<std::string>(size_t(count), std::string(size_t(length), 'w'))), 1);
  auto libraryOut = std::make_shared<Reused<LV_stringArray**>>(1);
  auto baselineOut = std::make_shared<Reused<LV_stringArray**>>(1);
  Figure f;
  f.name = "TStringArray " + Count(count) + " x " + std::to_string(length) +
           " bytes from a handle and back";
  f.library = [=] {
    (void)in;  // keeps the input alive
    ErrorCluster error;
    TStringArray array(block);
    array.SetLV_Array(&error, &libraryOut->handle);
  };
  // One allocation per element, as C code holding the strings would make.
  f.baseline = [=] {
    (void)in;
    const int32_t n = byhand::Count(block);
    char** copies = static_cast<char**>(std::malloc(size_t(n) * sizeof(char*)));
    for (int32_t i = 0; i < n; ++i) {
      LStr** element;
      std::memcpy(&element, byhand::Elements(block) + size_t(i) * sizeof element, sizeof element);
      const int32_t bytes = (*element)->cnt;
      copies[i] = static_cast<char*>(std::malloc(size_t(bytes) + 1));
      std::memcpy(copies[i], (*element)->str, size_t(bytes));
      copies[i][bytes] = '\0';
    }
    UHandle* outer = reinterpret_cast<UHandle*>(&baselineOut->handle);
    const int32_t had = *outer == nullptr ? 0 : byhand::Count(*outer);
    NumericArrayResize(LVTypeUInt32, 1, outer, n);
    for (int32_t i = 0; i < n; ++i) {
      UHandle* slot = reinterpret_cast<UHandle*>(byhand::Elements(*outer) + size_t(i) * sizeof(UHandle));
      if (i >= had) *slot = nullptr;
      byhand::Write(LVTypeUInt8, slot, copies[i], int32_t(std::strlen(copies[i])), 1);
      std::free(copies[i]);
    }
    std::memcpy(**outer, &n, sizeof n);
    std::free(copies);
  };
  return f;
}

const char kFormat[] = "channel %d: %s = %.3f";  // about 25 characters of output

int FormatByHand(char* buffer, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int produced = std::vsnprintf(buffer, size, format, arguments);
  va_end(arguments);
  return produced;
}

Figure Formatting() {
  auto text = std::make_shared<TString>();
  auto counter = std::make_shared<int>(0);
  Figure f;
  f.name = "TString::Format into the same string, 25 characters";
  f.library = [=] {
    text->Format(kFormat, ++*counter & 7, "voltage", 1.25);
    Consume(text->CStr(), text->Length());
  };
  f.baseline = [=] {
    char buffer[1025];
    const int produced = FormatByHand(buffer, sizeof buffer, kFormat, ++*counter & 7, "voltage", 1.25);
    Consume(buffer, size_t(produced));
  };
  return f;
}

// As an error message is made: formatted into a string that holds nothing yet.
Figure FormattingAnew() {
  auto counter = std::make_shared<int>(0);
  Figure f;
  f.name = "TString::Format into a new string, 25 characters";
  f.library = [=] {
    TString text;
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

// Building up from empty, one element at a time; times are per append.
Figure NumericAppends(int n) {
  Figure f;
  f.name = "TArray<double> append, N = " + Count(n);
  f.units = n;
  f.library = [n] {
    TFloat64Array array;
    for (int i = 0; i < n; ++i) array.Insert(double(i), -1);
    Consume(static_cast<const double*>(array), sizeof(double));
  };
  f.baseline = [n] {
    byhand::Growing<double> buffer;
    for (int i = 0; i < n; ++i) buffer.Append(double(i));
    Consume(buffer.data, sizeof(double));
  };
  return f;
}

Figure StringAppends(int n) {
  Figure f;
  f.name = "TString += one character, N = " + Count(n);
  f.units = n;
  f.library = [n] {
    TString text;
    for (int i = 0; i < n; ++i) text += "x";
    Consume(text.CStr(), text.Length());
  };
  f.baseline = [n] {
    byhand::Growing<char> buffer;
    for (int i = 0; i < n; ++i) buffer.Append('x');
    buffer.Append('\0');
    Consume(buffer.data, buffer.size);
  };
  return f;
}

Figure StringArrayAppends(int n) {
  Figure f;
  f.name = "TStringArray append 16 bytes, N = " + Count(n);
  f.units = n;
  f.library = [n] {
    const TString element("0123456789abcdef");
    TStringArray array;
    for (int i = 0; i < n; ++i) array.Insert(element, -1);
    Consume(array[0].CStr(), 1);
  };
  f.baseline = [n] {
    byhand::Growing<char*> strings;
    for (int i = 0; i < n; ++i) {
      char* copy = static_cast<char*>(std::malloc(17));
      std::memcpy(copy, "0123456789abcdef", 17);
      strings.Append(copy);
    }
    Consume(strings.data[0], 1);
    for (size_t i = 0; i < strings.size; ++i) std::free(strings.data[i]);
  };
  return f;
}

Figure RowAppends(int n) {
  Figure f;
  f.name = "TArrayArray append a row of 4, N = " + Count(n);
  f.units = n;
  f.library = [n] {
    const double values[] = {1, 2, 3, 4};
    const TFloat64Array row(values, 4);
    TFloat64ArrayArray array;
    for (int i = 0; i < n; ++i) array.Insert(row, -1);
    Consume(&array, 1);
  };
  f.baseline = [n] {
    const double values[] = {1, 2, 3, 4};
    byhand::Growing<double*> rows;
    for (int i = 0; i < n; ++i) {
      double* copy = static_cast<double*>(std::malloc(sizeof values));
      std::memcpy(copy, values, sizeof values);
      rows.Append(copy);
    }
    Consume(rows.data[0], 1);
    for (size_t i = 0; i < rows.size; ++i) std::free(rows.data[i]);
  };
  return f;
}

}  // namespace

void AddBridgeFigures(std::vector<Figure>& figures, std::vector<Growth>& growth,
                      const Options& options) {
  const int scale = options.quick ? 16 : 1;
  figures.push_back(NumericRoundTrip((1 << 20) / scale));
  figures.push_back(StringRoundTrip((1 << 20) / scale));
  figures.push_back(TableRoundTrip(1000 / scale, 1000));
  figures.push_back(StringArrayRoundTrip(100000 / scale, 16));
  figures.push_back(Formatting());
  figures.push_back(FormattingAnew());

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
