// OldHeaderClient.cpp - a module built as a plug-in of version 1.1 was, from the frozen
// copy of that version's headers (headers-1.1), so that what those headers compile into
// it (layouts, the inline appends, the capacity rule) meets today's qel_dev.dll. It grows
// values past several capacity steps, copies and indexes them, and hands them back.
#include "TArray.h"
#include "TString.h"
#include "TStringArray.h"

extern "C" {

// count one-character appends (every tenth a TString), then a longer text out of line.
__declspec(dllexport) void OldClientGrowText(TString* text, int count) {
  const TString one("y");
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 9) {
      *text += one;
    } else {
      *text += "x";
    }
  }
  *text += "-end";
}

// count appends of 0.5 * i; returns a copy indexed back element by element.
__declspec(dllexport) void OldClientGrowArray(TFloat64Array* values, int count) {
  for (int i = 0; i < count; ++i) values->Insert(0.5 * i, values->GetSize());
  TFloat64Array copy(*values);
  for (int i = 0; i < copy.GetSize(); ++i) copy[i] = copy[i] * 2;
  *values = copy;
}

// The texts' lengths appended, one element at a time, to lengths; each text grown by one
// character inline.
__declspec(dllexport) void OldClientMeasure(TStringArray* texts, TInt32Array* lengths) {
  for (int i = 0; i < texts->GetSize(); ++i) {
    (*texts)[i] += "!";
    lengths->Insert(long((*texts)[i].Length()), -1);
  }
}

// A value made here and returned by value across the boundary.
__declspec(dllexport) TString OldClientMade(int count) {
  TString text;
  for (int i = 0; i < count; ++i) text += (i % 2) ? "b" : "a";
  return text;
}

}  // extern "C"
