// ErrorCluster.h - the error state (status, code, message, fatal code) of every operation.
#pragma once

#include <cstddef>

#include "LVTypes.h"
#include "QelDevApi.h"
#include "TString.h"

// The first error wins; warnings leave the status false; a fatal code records a failed
// LabVIEW memory-manager call and survives everything but assignment.
class QEL_DEV_API ErrorCluster {
 public:
  ErrorCluster();
  ErrorCluster(const ErrorCluster& other);
  ErrorCluster(bool status, long code, TString source);
  ErrorCluster(const LV_ErrorCluster* cluster);
  virtual ~ErrorCluster();

  ErrorCluster& operator=(const ErrorCluster& other);

  bool Status() const;       // an error or a fatal code is recorded
  bool FatalStatus() const;  // a fatal code is recorded
  long Code() const;
  TString Source() const;
  long FatalCode() const;

  void SetError(long code, const char* format, ...) QEL_DEV_PRINTF(3, 4);
  void SetWarning(long code, const char* format, ...) QEL_DEV_PRINTF(3, 4);
  long SetFatal(long code);  // returns code, also when an earlier fatal code stays
  void ResetStatus();        // status only
  void ResetAll();           // status, code and message; never the fatal code

  // Writes status, code and message into LabVIEW's cluster and returns the fatal code,
  // which a module's run routine hands back to LabVIEW.
  long LVErr(LV_ErrorCluster* cluster);

 private:
  // The message, the code and the status of SetError (error) or SetWarning.
  void Record(bool error, long code, const char* format, va_list arguments) QEL_DEV_PRINTF(4, 0);

  template <typename>
  friend struct QelDevLayout;

  bool ErrStatus;
  long ErrCode;
  TString ErrSource;
  long ErrFatalCode;
};

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <>
struct QelDevLayout<ErrorCluster> {
  QEL_DEV_FROZEN_SIZE(ErrorCluster, 28);
  QEL_DEV_FROZEN_OFFSET(ErrorCluster, ErrStatus, 4);
  QEL_DEV_FROZEN_OFFSET(ErrorCluster, ErrCode, 8);
  QEL_DEV_FROZEN_OFFSET(ErrorCluster, ErrSource, 12);
  QEL_DEV_FROZEN_OFFSET(ErrorCluster, ErrFatalCode, 24);
};
QEL_DEV_LAYOUT_CHECKS_END
#endif
