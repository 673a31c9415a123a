// CINRun: handles in, views of them, the document into the file, results back, LVErr.
#include "CinRun.h"

#include <cstdio>
#include <type_traits>
#include <vector>

#include "ErrorCluster.h"
#include "ErrorCodes.h"
#include "FileSink.h"
#include "TArray.h"
#include "TString.h"
#include "TempFileName.h"
#include "VectorDocument.h"
#include "TableView.h"

namespace {

constexpr long kArgumentError = 1;  // LabVIEW's "an input parameter is invalid"

// A handle's bytes where they are; a null handle or a count below 1 is empty.
TextView ViewOf(LStr** text) {
  if (text == nullptr || *text == nullptr || (*text)->cnt <= 0) return TextView{"", 0};
  return TextView{reinterpret_cast<const char*>((*text)->str), size_t((*text)->cnt)};
}

// The elements of an array handle; a null handle or a negative size has none.
template <typename Array, typename Element = std::decay_t<decltype(Array::elt[0])>>
std::vector<Element> ElementsOf(Array** array) {
  if (array == nullptr || *array == nullptr || (*array)->dimSize <= 0) return {};
  const Element* first = (*array)->elt;
  return std::vector<Element>(first, first + (*array)->dimSize);
}

// The writer's view of the run's names, values, order and trailer. The texts stay in
// LabVIEW's handles, which the run only reads: a value of hundreds of megabytes is
// streamed from where it is, never copied.
class RunTable {
 public:
  RunTable(LV_stringArray** names, LV_stringArrayArray** values, LV_int32Array** order,
           LStr** trailer) {
    for (LStr** name : ElementsOf(names)) view_.names.push_back(ViewOf(name));
    for (LV_stringArray** row : ElementsOf(values)) {
      view_.rows.emplace_back();
      for (LStr** value : ElementsOf(row)) view_.rows.back().push_back(ViewOf(value));
    }
    TInt32Array entries(order);
    const long* first = entries;
    view_.order.assign(first, first + entries.GetSize());
    view_.trailer = ViewOf(trailer);
  }
  RunTable(const RunTable&) = delete;
  RunTable& operator=(const RunTable&) = delete;

  const TableView& View() const { return view_; }

 private:
  TableView view_;
};

// An order that leaves a position without a row would have the writer read past it.
void CheckOrder(ErrorCluster* error, const TableView& table) {
  int position = FirstBadOrderPosition(table);
  if (position < 0) return;
  int rows = int(table.rows.size());
  if (size_t(position) >= table.order.size()) {
    error->SetError(kArgumentError, "Vector order has %d positions for %d vectors",
                    int(table.order.size()), rows);
  } else {
    error->SetError(kArgumentError, "Vector order position %d names row %ld; the rows are 0 to %d",
                    position, long(table.order[size_t(position)]), rows - 1);
  }
}

// Binary mode: the document already holds the CR LF line ends of a text-mode stream.
void WriteDocumentFile(ErrorCluster* error, const TString& path, VectorDocument& document) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    error->SetError(ErrorCodes::XmlFileFailed, "Error Opening XML Temp file");
    return;
  }
  FileSink sink(file);
  bool written = document.Write(sink);
  if (!written || std::ferror(file)) {
    error->SetError(ErrorCodes::XmlFileFailed, "Error Writing XML Temp file");
  }
  if (std::fclose(file) != 0) {
    error->SetError(ErrorCodes::XmlFileFailed, "Error Closing XML Temp file");
  }
}

// The run itself. Everything the document needs is made before the file is: a run that
// runs out of memory leaves no file made or replaced.
void Run(ErrorCluster* error, LStr** path, LV_stringArray** names, LV_stringArrayArray** values,
         LV_int32Array** order, LStr** trailer) {
  TString filePath(path);
  RunTable table(names, values, order, trailer);
  CheckOrder(error, table.View());
  if (error->Status()) return;
  VectorDocument document(table.View());
  if (filePath.IsEmpty()) {
    filePath = MakeTempFileName();
    filePath.SetLV_String(error, &path);
  }
  WriteDocumentFile(error, filePath, document);
}

}  // namespace

MgErr CINRun(LV_ErrorCluster* errorIO, LStr** path, LV_stringArray** names,
             LV_stringArrayArray** values, LV_int32Array** order, LStr** trailer) {
  if (errorIO->status != 0) return 0;
  ErrorCluster error(errorIO);
  // Nothing may leave the module: LabVIEW's process would end with it.
  try {
    Run(&error, path, names, values, order, trailer);
  } catch (...) {
    error.SetError(ErrorCodes::OutOfMemory, "Not enough memory to write the XML file");
  }
  return MgErr(error.LVErr(errorIO));
}
