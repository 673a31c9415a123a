// ErrorCluster: the first error wins, warnings keep the status false, a fatal code stays.
#include "ErrorCluster.h"

#include <cstdarg>

// Carries one error or warning in from a LabVIEW cluster, through the calls that may report, and
// back out. SetError and SetWarning both go through Record, which fills the message, code and
// status together. The fatal code is separate state: the LabVIEW cluster has no part in it, and
// neither reset clears it.
ErrorCluster::ErrorCluster() : ErrStatus(false), ErrCode(0), ErrSource(), ErrFatalCode(0) {}

ErrorCluster::ErrorCluster(const ErrorCluster& other)
    : ErrStatus(other.ErrStatus),
      ErrCode(other.ErrCode),
      ErrSource(other.ErrSource),
      ErrFatalCode(other.ErrFatalCode) {}

ErrorCluster::ErrorCluster(bool status, long code, TString source)
    : ErrStatus(status), ErrCode(code), ErrSource(source), ErrFatalCode(0) {}

// A null cluster reads as no error; a null source handle as an empty message.
ErrorCluster::ErrorCluster(const LV_ErrorCluster* cluster)
    : ErrStatus(false), ErrCode(0), ErrSource(), ErrFatalCode(0) {
  if (cluster == nullptr) return;
  ErrStatus = cluster->status != 0;
  ErrCode = cluster->code;
  ErrSource = TString(cluster->source);
}

ErrorCluster::~ErrorCluster() {}

ErrorCluster& ErrorCluster::operator=(const ErrorCluster& other) {
  if (&other == this) return *this;
  ErrStatus = other.ErrStatus;
  ErrCode = other.ErrCode;
  ErrSource = other.ErrSource;
  ErrFatalCode = other.ErrFatalCode;
  return *this;
}

bool ErrorCluster::Status() const { return ErrStatus || ErrFatalCode != 0; }

bool ErrorCluster::FatalStatus() const { return ErrFatalCode != 0; }

long ErrorCluster::Code() const { return ErrCode; }

TString ErrorCluster::Source() const { return ErrSource; }

long ErrorCluster::FatalCode() const { return ErrFatalCode; }

void ErrorCluster::Record(bool error, long code, const char* format, va_list arguments) {
  // A warning leaves Status() false, so a later report replaces it: warning 5, then error 7,
  // leaves code 7.
  if (Status()) return;
  ErrSource.vFormat(format, arguments);
  ErrCode = code;
  if (error) ErrStatus = true;
}

void ErrorCluster::SetError(long code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(true, code, format, arguments);
  va_end(arguments);
}

void ErrorCluster::SetWarning(long code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(false, code, format, arguments);
  va_end(arguments);
}

// Stores only the first nonzero code but returns its argument: after SetFatal(1), SetFatal(2)
// returns 2 and FatalCode() stays 1.
long ErrorCluster::SetFatal(long code) {
  if (ErrFatalCode == 0) ErrFatalCode = code;
  return code;
}

// Code and message stay, so a former error now reads as a warning.
void ErrorCluster::ResetStatus() { ErrStatus = false; }

// With a fatal code set, Status() is still true afterwards and Record keeps dropping reports.
void ErrorCluster::ResetAll() {
  ErrStatus = false;
  ErrCode = 0;
  ErrSource = TString();
}

long ErrorCluster::LVErr(LV_ErrorCluster* cluster) {
  // The caller's cluster stays untouched here.
  if (ErrFatalCode != 0) return ErrFatalCode;
  cluster->status = ErrStatus ? 1 : 0;
  cluster->code = int32_t(ErrCode);
  // The source field is unaligned in the packed cluster: resize an aligned copy.
  LStr** source = cluster->source;
  ErrSource.SetLV_String(this, &source);
  cluster->source = source;
  // Read again because SetLV_String received this object and can record a fatal code in it.
  return ErrFatalCode;
}
