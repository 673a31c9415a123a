// Transfers as a LabVIEW-called module makes them: a handle LabVIEW hands in becomes a
// value, and the value is written into a second handle. The reused-buffer limit makes
// the same two copies through a buffer allocated and touched once, into an output handle
// already of the right size: no transfer that copies the data can be faster.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ErrorCluster.h"
#include "Figures.h"
#include "LVHost.h"
#include "LVMemoryManager.h"
#include "TArray.h"
#include "TString.h"
#include "TStringArray.h"

namespace {

// An array of string handles owns one level of handles below it.
constexpr int kStringHandles = 1;

struct TransferSizes {
  int arrayCount;   // doubles
  int stringBytes;
  int textCount;    // 16-byte texts of the string arrays
  int arrayCalls;   // transfers per sample
  int stringCalls;
};

TransferSizes SizesFor(const Plan& plan) {
  if (plan.quick) return TransferSizes{1024, 1024, 1000, 1, 1};
  return TransferSizes{1 << 20, 1 << 20, 100000, 4, 32};
}

void Check(const ErrorCluster& error, const std::string& figure) {
  if (error.Status())
    Fail(figure + ": error " + std::to_string(error.Code()) + " " + error.Source().CStr());
}

std::vector<double> Ramp(int count) {
  std::vector<double> values(count);
  for (int i = 0; i < count; ++i) values[i] = i * 0.5;
  return values;
}

void CheckManager(MgErr result) {
  if (result != 0) Fail("the memory manager failed a by-hand side's resize: " + std::to_string(result));
}

// Transfers of counts[0], counts[1], ... in turn, against the same copies at the limit.
// With resizeLimit the limit writes through NumericArrayResize, as every writer into a
// LabVIEW handle must (a handle of the size costs the call, not a copy), which is most
// of a small transfer; without it, into a handle already of the largest size.
// The input handle holds the largest count and tells each transfer its own; the
// library's output is resized as LabVIEW's would be.
void ArrayTransfers(Table& table, const std::string& name, const std::vector<int>& counts, int calls,
                    bool resizeLimit) {
  const int largest = *std::max_element(counts.begin(), counts.end());
  std::vector<double> values = Ramp(largest);
  LV_float64Array** in = lvhost::NewArray<LV_float64Array>(LVTypeFloat64, values);
  LV_float64Array** out = lvhost::NewArray<LV_float64Array>(LVTypeFloat64, values);
  LV_float64Array** limitOut = lvhost::NewArray<LV_float64Array>(LVTypeFloat64, values);
  std::vector<double> buffer(values);
  ErrorCluster error;
  const auto countOf = [&](int call) { return counts[size_t(call) % counts.size()]; };
  table.Figure(name, "transfer", 1, calls,
      [&](int call) {
        const int count = countOf(call);
        (*in)->dimSize = count;
        TFloat64Array value(in);
        value.SetLV_Array(&error, &out);
        Keep((*out)->elt[count - 1]);
      },
      [&](int call) {
        const int count = countOf(call);
        (*in)->dimSize = count;
        std::memcpy(buffer.data(), (*in)->elt, count * sizeof(double));
        if (resizeLimit) CheckManager(NumericArrayResize(LVTypeFloat64, 1, reinterpret_cast<UHandle*>(&limitOut), count));
        std::memcpy((*limitOut)->elt, buffer.data(), count * sizeof(double));
        (*limitOut)->dimSize = count;
        Keep((*limitOut)->elt[count - 1]);
      });
  Check(error, name);
  lvhost::Free(in);
  lvhost::Free(out);
  lvhost::Free(limitOut);
}

void ArrayRoundTrip(Table& table, const TransferSizes& sizes) {
  ArrayTransfers(table, "TFloat64Array " + CountText(sizes.arrayCount) + ": handle -> value -> handle / limit",
                 {sizes.arrayCount}, sizes.arrayCalls, true);
}

// Each transfer's size differs from the one before by up to a tenth: 0.95 to 1.05 times
// the count, the same sequence for both sides.
void VaryingArrayRoundTrip(Table& table, const TransferSizes& sizes) {
  const int transfers = 16;
  std::vector<int> counts(transfers);
  uint32_t state = 12345;
  for (int& count : counts) {
    state = state * 1664525u + 1013904223u;
    count = static_cast<int>(sizes.arrayCount * (0.95 + 0.1 * (state >> 8) / 16777216.0));
  }
  ArrayTransfers(table, "TFloat64Array 0.95-1.05 x " + CountText(sizes.arrayCount) + ", size varying / limit",
                 counts, transfers, false);
}

void StringRoundTrip(Table& table, const TransferSizes& sizes) {
  const int length = sizes.stringBytes;
  std::string text(length, ' ');
  for (int i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
  LStr** in = lvhost::NewString(text);
  LStr** out = lvhost::NewString(text);
  LStr** limitOut = lvhost::NewString(text);
  std::vector<char> buffer(length + 1, 'x');  // the text and its NUL, as a TString keeps it
  ErrorCluster error;
  std::string name = "TString " + CountText(length) + "B: LStr -> value -> LStr / limit";
  table.Figure(name, "transfer", 1, sizes.stringCalls,
      [&](int) {
        TString value(in);
        value.SetLV_String(&error, &out);
        Keep((*out)->str[length - 1]);
      },
      [&](int) {
        std::memcpy(buffer.data(), (*in)->str, length);
        buffer[length] = '\0';
        CheckManager(NumericArrayResize(LVTypeUInt8, 1, reinterpret_cast<UHandle*>(&limitOut), length));
        std::memcpy((*limitOut)->str, buffer.data(), length);
        (*limitOut)->cnt = length;
        Keep((*limitOut)->str[length - 1]);
      });
  Check(error, name);
  lvhost::Free(in);
  lvhost::Free(out);
  lvhost::Free(limitOut);
}

// Texts of exactly 16 bytes: the decimal index, zero-padded.
std::vector<std::string> SixteenByteTexts(int count) {
  std::vector<std::string> texts(count);
  char text[17];
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%016d", i);
    texts[i] = text;
  }
  return texts;
}

// A text read out of LabVIEW by hand: its own NUL-terminated copy and its length.
struct OwnedText {
  char* bytes;
  int32_t length;
};

void* Allocate(size_t bytes) {
  void* block = std::malloc(bytes);
  if (!block) Fail("out of memory in a by-hand side");
  return block;
}


// By hand, as C code does the same transfer with the memory manager: each element copied
// out into a block of its own, then written back into the output's element handles
// (kept from the transfer before: each resized to its text), the copies freed.
void StringArrayByHand(LV_stringArray** in, LV_stringArray**& out) {
  const int32_t count = (*in)->dimSize;
  OwnedText* texts = static_cast<OwnedText*>(Allocate(count * sizeof(OwnedText)));
  for (int32_t i = 0; i < count; ++i) {
    LStr** element = (*in)->elt[i];
    const int32_t length = element ? (*element)->cnt : 0;
    texts[i].bytes = static_cast<char*>(Allocate(length + 1));
    if (length) std::memcpy(texts[i].bytes, (*element)->str, length);
    texts[i].bytes[length] = '\0';
    texts[i].length = length;
  }
  // The output holds count element handles already; a new one would start null.
  const int32_t kept = out ? (*out)->dimSize : 0;
  CheckManager(NumericArrayResize(LVTypeUInt32, 1, reinterpret_cast<UHandle*>(&out), count));
  for (int32_t i = 0; i < count; ++i) {
    LStr** element = i < kept ? (*out)->elt[i] : nullptr;
    CheckManager(NumericArrayResize(LVTypeUInt8, 1, reinterpret_cast<UHandle*>(&element),
                                    texts[i].length));
    std::memcpy((*element)->str, texts[i].bytes, texts[i].length);
    (*element)->cnt = texts[i].length;
    (*out)->elt[i] = element;
  }
  (*out)->dimSize = count;
  for (int32_t i = 0; i < count; ++i) std::free(texts[i].bytes);
  std::free(texts);
}

void StringArrayRoundTrip(Table& table, const TransferSizes& sizes) {
  const int count = sizes.textCount;
  std::vector<std::string> texts = SixteenByteTexts(count);
  LV_stringArray** in = lvhost::NewStringArray(texts);
  LV_stringArray** out = lvhost::NewStringArray(texts);
  LV_stringArray** handOut = lvhost::NewStringArray(texts);
  ErrorCluster error;
  std::string name = "TStringArray " + CountText(count) + " x 16 B: handle -> value -> handle / by hand";
  table.Figure(name, "transfer", 1, 1,
      [&](int) {
        TStringArray list(in);
        list.SetLV_Array(&error, &out);
        Keep((*out)->elt[count - 1]);
      },
      [&](int) {
        StringArrayByHand(in, handOut);
        Keep((*handOut)->elt[count - 1]);
      });
  Check(error, name);
  if (lvhost::ReadStringArray(out) != texts || lvhost::ReadStringArray(handOut) != texts)
    Fail(name + ": a side wrote other texts than it read");
  lvhost::Free(in, kStringHandles);
  lvhost::Free(out, kStringHandles);
  lvhost::Free(handOut, kStringHandles);
}

// By hand: an array of pointers to NUL-terminated copies, each in a block of its own.
void StringArrayFromTexts(Table& table, const TransferSizes& sizes) {
  const int count = sizes.textCount;
  std::vector<std::string> texts = SixteenByteTexts(count);
  std::vector<const char*> pointers(count);
  for (int i = 0; i < count; ++i) pointers[i] = texts[i].c_str();
  std::string name = "TStringArray from " + CountText(count) + " C texts of 16 B / by hand (malloc each)";
  table.Figure(name, "array", 1, 1,
      [&](int) {
        TStringArray list(pointers.data(), count);
        Keep(list[count - 1].CStr()[0]);
      },
      [&](int) {
        char** copies = static_cast<char**>(Allocate(count * sizeof(char*)));
        for (int i = 0; i < count; ++i) {
          size_t bytes = std::strlen(pointers[i]) + 1;
          copies[i] = static_cast<char*>(Allocate(bytes));
          std::memcpy(copies[i], pointers[i], bytes);
        }
        Keep(copies[count - 1][0]);
        Escape(copies);
        for (int i = 0; i < count; ++i) std::free(copies[i]);
        std::free(copies);
      });
}

}  // namespace

void TransferFigures(Table& table) {
  TransferSizes sizes = SizesFor(table.plan());
  table.Describe("transfers against the reused-buffer limit",
                 "TFloat64Array(handle) or TString(LStr**), then SetLV_Array or SetLV_String "
                 "into a second handle, against the same two copies through a buffer "
                 "allocated and touched before timing (a TString's keeps its NUL), written "
                 "through NumericArrayResize into an output handle already of the size, as "
                 "every writer into a LabVIEW handle must. The 1 Ki figures show the fixed "
                 "cost of a transfer. The varying figure takes 16 sizes from 0.95 to 1.05 Mi, "
                 "each within about a tenth of the one before; the library's output handle "
                 "is resized by SetLV_Array, the limit's already holds the largest size.");
  ArrayRoundTrip(table, sizes);
  StringRoundTrip(table, sizes);
  // Small values, where the fixed cost of a transfer shows (the quick plan's sizes
  // already are these).
  if (!table.plan().quick) {
    const TransferSizes small{1024, 1024, 0, 1000, 1000};
    table.Goal(1.25);
    ArrayRoundTrip(table, small);
    table.Goal(1.25);
    StringRoundTrip(table, small);
  }
  VaryingArrayRoundTrip(table, sizes);
  table.Describe("string arrays against the same by hand",
                 "TStringArray(handle), then SetLV_Array into a handle whose element handles "
                 "are kept from the transfer before, against C code with the memory manager: "
                 "each element copied into a malloc'ed block, then the outer handle and every "
                 "element handle resized with NumericArrayResize and written, the copies "
                 "freed; and TStringArray(const char**, count) against an array of pointers "
                 "to strlen + malloc + memcpy copies, then freed. A string array has no "
                 "single buffer to reuse, so no limit.");
  StringArrayRoundTrip(table, sizes);
  StringArrayFromTexts(table, sizes);
}
