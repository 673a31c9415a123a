// A LabVIEW-style module routine built against the installed SDK, and main() in the role
// of LabVIEW: it hands in handles and an error cluster and prints what comes back.
//
// Nothing here calls the substitute host: linking it is enough to make this executable
// the LabVIEW process whose memory manager qel_dev uses for every handle below.
#include <cstdio>

#include "qel_dev.h"

namespace {

// Reads the handles into value classes, works on them (adding the station's released
// library folder from its qel_dev.rsc) and writes the results back.
long Run(LV_ErrorCluster* lvError, LStr*** text, LV_int32Array*** numbers,
         LV_stringArray*** words, LV_int32ArrayArray*** rows) {
  ErrorCluster error(lvError);
  TString name(*text);
  name.MakeUpper();
  TInt32Array values(*numbers);
  values.Insert(5L, values.GetSize());
  TStringArray list(*words);
  list.Insert(name, 0);
  list.Insert(ReleasedDllPath(&error), list.GetSize());
  TInt32ArrayArray table;
  table.Insert(values, 0);
  table.Insert(values.SubArray(1, 2), 1);
  error.SetWarning(5000, "%ld numbers in %d rows", table.GetTotalElements(), table.GetSize());

  name.SetLV_String(&error, text);
  values.SetLV_Array(&error, numbers);
  list.SetLV_Array(&error, words);
  table.SetLV_Array(&error, rows);
  return error.LVErr(lvError);
}

void PrintNumbers(const TInt32Array& values) {
  for (int i = 0; i < values.GetSize(); ++i) std::printf(i == 0 ? "%ld" : " %ld", values[i]);
}

void PrintVersion(const char* label, const TUInt16Array& version) {
  std::printf(" %s %u.%u.%u.%u", label, version[0], version[1], version[2], version[3]);
}

// The version resource that qel_dev_add_version_resource gave the plug-in beside us.
void PrintPluginVersion() {
  TString plugin = LabVIEW_FilePath() + "consumer_plugin.dll";
  TUInt16Array file, product;
  unsigned long flags = 0;
  bool valid = ReadFileVersionInformation(plugin.CStr(), &file, &product, &flags);
  std::printf("plugin: %s", valid ? "valid" : "invalid");
  PrintVersion("file", file);
  PrintVersion("product", product);
  std::printf(" flags %lu\n", flags);
}

}  // namespace

int main() {
  ErrorCluster setup;
  LStr** text = nullptr;
  TString("station 7").SetLV_String(&setup, &text);
  LV_int32Array** numbers = nullptr;
  TInt32Array(3, 3L, 1L, 4L).SetLV_Array(&setup, &numbers);
  LV_stringArray** words = nullptr;
  TStringArray(2, "alpha", "beta").SetLV_Array(&setup, &words);
  LV_int32ArrayArray** rows = nullptr;
  LV_ErrorCluster cluster = {0, 0, nullptr};
  if (setup.Status()) {
    std::printf("setup failed: %s\n", setup.Source().CStr());
    return 1;
  }

  long result = Run(&cluster, &text, &numbers, &words, &rows);

  std::printf("text: %s\nnumbers: ", TString(text).CStr());
  PrintNumbers(TInt32Array(numbers));
  TStringArray list(words);
  std::printf("\nwords:");
  for (int i = 0; i < list.GetSize(); ++i) std::printf(" [%s]", list[i].CStr());
  TInt32ArrayArray table(rows);
  std::printf("\nrows:");
  for (int i = 0; i < table.GetSize(); ++i) {
    std::printf(" [");
    PrintNumbers(table[i]);
    std::printf("]");
  }
  std::printf("\nerror: status %d code %ld \"%s\"\nresult: %ld\n", cluster.status,
              static_cast<long>(cluster.code), TString(cluster.source).CStr(), result);
  PrintPluginVersion();
  return 0;
}
