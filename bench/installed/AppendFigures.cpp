// Values built one element at a time, against a raw buffer that doubles its capacity
// with realloc and whose append the compiler inlines into the loop; and Format into a
// new string against Format into one string reused.
#include <cstdlib>
#include <string>

#include "Figures.h"
#include "TArray.h"
#include "TString.h"

namespace {

constexpr size_t kFirstCapacity = 16;  // elements (bytes for text) of a raw buffer's first block

struct AppendSizes {
  long counts[4];  // N, appends per value
  long perSample;  // appends per sample, over as many values as that takes
  int formatCalls;
};

AppendSizes SizesFor(const Plan& plan) {
  if (plan.quick) return AppendSizes{{10, 100, 1000, 10000}, 10000, 100};
  return AppendSizes{{1000, 10000, 100000, 1000000}, 1000000, 20000};
}

template <typename T>
T* Grow(T* data, size_t capacity) {
  T* grown = static_cast<T*>(std::realloc(data, capacity * sizeof(T)));
  if (!grown) Fail("out of memory in a raw buffer's growth");
  return grown;
}

int ValuesPerSample(const AppendSizes& sizes, long count) {
  return static_cast<int>(count < sizes.perSample ? sizes.perSample / count : 1);
}

void ArrayAppends(Table& table, const AppendSizes& sizes, long count) {
  std::string name = "TFloat64Array::Insert(v, -1), N = " + CountText(count) + " / raw buffer";
  table.Figure(name, "append", static_cast<double>(count), ValuesPerSample(sizes, count),
      [&](int) {
        TFloat64Array values;
        for (long i = 0; i < count; ++i) values.Insert(static_cast<double>(i), -1);
        Keep(values[values.GetSize() - 1]);
      },
      [&](int) {
        double* data = nullptr;
        size_t size = 0, capacity = 0;
        for (long i = 0; i < count; ++i) {
          if (size == capacity) {
            capacity = capacity ? capacity * 2 : kFirstCapacity;
            data = Grow(data, capacity);
          }
          data[size++] = static_cast<double>(i);
        }
        Keep(data[size - 1]);
        Escape(data);
        std::free(data);
      });
}

void StringAppends(Table& table, const AppendSizes& sizes, long count) {
  std::string name = "TString += \"x\", N = " + CountText(count) + " / raw buffer";
  table.Figure(name, "append", static_cast<double>(count), ValuesPerSample(sizes, count),
      [&](int) {
        TString text;
        for (long i = 0; i < count; ++i) text += "x";
        Keep(static_cast<double>(text.Length()));
      },
      [&](int) {
        // NUL-terminated after every append, as a TString is.
        char* data = nullptr;
        size_t size = 0, capacity = 0;
        for (long i = 0; i < count; ++i) {
          if (size + 1 >= capacity) {
            capacity = capacity ? capacity * 2 : kFirstCapacity;
            data = Grow(data, capacity);
          }
          data[size++] = 'x';
          data[size] = '\0';
        }
        Keep(static_cast<double>(size));
        Escape(data);
        std::free(data);
      });
}

// A short result of fixed length: "100000 volts 100.000" and on.
void FormatIntoNewString(Table& table, const AppendSizes& sizes) {
  static const char kFormat[] = "%d %s %.3f";
  TString reused;
  reused.Format(kFormat, 100000, "volts", 100.0);
  std::string name = "TString::Format(\"" + std::string(kFormat) + "\") new string / reused one";
  table.Figure(name, "call", 1, sizes.formatCalls,
      [&](int call) {
        TString text;
        text.Format(kFormat, 100000 + call, "volts", 100.0 + call * 0.001);
        Keep(static_cast<double>(text.Length()));
      },
      [&](int call) {
        reused.Format(kFormat, 100000 + call, "volts", 100.0 + call * 0.001);
        Keep(static_cast<double>(reused.Length()));
      });
}

}  // namespace

void AppendFigures(Table& table) {
  AppendSizes sizes = SizesFor(table.plan());
  table.Describe("appends against a raw buffer",
                 "a new TFloat64Array or TString grown by N appends of one element (a "
                 "character), per append, against a raw buffer of doubles or chars doubling its "
                 "capacity with realloc from 16 elements, its append inline in the loop, the "
                 "text NUL-terminated after each append.");
  for (long count : sizes.counts) ArrayAppends(table, sizes, count);
  for (long count : sizes.counts) StringAppends(table, sizes, count);
  table.Describe("Format",
                 "Format of a 20-character result into a new TString against Format of the "
                 "same into one string that already holds such a result.");
  FormatIntoNewString(table, sizes);
}
