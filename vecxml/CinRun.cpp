// CINRun: handles in, value objects, the document into the file, results back, LVErr.
#include "CinRun.h"

#include <cstdio>

#include "ErrorCluster.h"
#include "ErrorCodes.h"
#include "FileSink.h"
#include "TArray.h"
#include "TArrayArray.h"
#include "TString.h"
#include "TStringArray.h"
#include "TempFileName.h"
#include "VectorDocument.h"
#include "TableView.h"

namespace {

constexpr long kArgumentError = 1;  // LabVIEW's "an input parameter is invalid"

TextView ViewOf(const TString& text) { return TextView{text.CStr(), text.Length()}; }

// The run's names, values, order and trailer as qel_dev objects, and the writer's view
// of them. Elements are reached only by in-range indexing: the target of out-of-range
// indexing is shared by every thread of the process, and runs may be concurrent.
class RunTable {
 public:
  RunTable(LV_stringArray** names, LV_stringArrayArray** values, LV_int32Array** order,
           LStr** trailer)
      : names_(names), values_(values), trailer_(trailer) {
    for (int j = 0; j < names_.GetSize(); ++j) view_.names.push_back(ViewOf(names_[j]));
    view_.rows.resize(size_t(values_.GetSize()));
    for (int r = 0; r < values_.GetSize(); ++r) {
      TStringArray& row = values_[r];
      for (int k = 0; k < row.GetSize(); ++k) view_.rows[size_t(r)].push_back(ViewOf(row[k]));
    }
    TInt32Array entries(order);
    const long* first = entries;
    view_.order.assign(first, first + entries.GetSize());
    view_.trailer = ViewOf(trailer_);
  }
  RunTable(const RunTable&) = delete;
  RunTable& operator=(const RunTable&) = delete;

  const TableView& View() const { return view_; }

 private:
  TStringArray names_;
  TStringArrayArray values_;
  TString trailer_;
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
void WriteDocumentFile(ErrorCluster* error, const TString& path, const TableView& table) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    error->SetError(ErrorCodes::XmlFileFailed, "Error Opening XML Temp file");
    return;
  }
  FileSink sink(file);
  bool written = WriteVectorTable(table, sink);
  if (!written || std::ferror(file)) {
    error->SetError(ErrorCodes::XmlFileFailed, "Error Writing XML Temp file");
  }
  if (std::fclose(file) != 0) {
    error->SetError(ErrorCodes::XmlFileFailed, "Error Closing XML Temp file");
  }
}

}  // namespace

MgErr CINRun(LV_ErrorCluster* errorIO, LStr** path, LV_stringArray** names,
             LV_stringArrayArray** values, LV_int32Array** order, LStr** trailer) {
  if (errorIO->status != 0) return 0;
  ErrorCluster error(errorIO);
  TString filePath(path);
  RunTable table(names, values, order, trailer);
  CheckOrder(&error, table.View());
  if (!error.Status()) {
    if (filePath.IsEmpty()) {
      filePath = MakeTempFileName();
      filePath.SetLV_String(&error, &path);
    }
    WriteDocumentFile(&error, filePath, table.View());
  }
  return MgErr(error.LVErr(errorIO));
}
