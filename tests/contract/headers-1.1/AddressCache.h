// AddressCache.h - base of entries that resolve an address, refreshed and invalidated together.
#pragma once

#include <cstddef>

#include "ErrorCluster.h"
#include "QelDevApi.h"
#include "TString.h"

// Device code derives one class per kind of entry and resolves in UpdateAddress; an
// entry that fails records its name with UpdateFailureList.
class QEL_DEV_API AddressCache {
 public:
  AddressCache();

  virtual bool UpdateAddress() = 0;

 protected:
  virtual void SetValidState(bool state);

 public:
  virtual ~AddressCache();
  virtual bool Valid() const;

  static void InvalidateAll();  // clears the failure list, then every entry
  static void InvalidateAll(ErrorCluster* error);
  static void UpdateAll();  // clears the failure list, then resolves every entry
  static void UpdateAll(ErrorCluster* error);
  // The first ten failed names, one a line, and "...\n" when there were more.
  static TString RetrieveFailureList(ErrorCluster* error);

  static AddressCache* ChainStart;
  static TString FailureList[10];
  static long FailureCounter;

 protected:
  void UpdateFailureList(const char* name);  // a name is listed once

 private:
  AddressCache(const AddressCache&) = delete;  // an entry is linked by its address
  AddressCache& operator=(const AddressCache&) = delete;

  static void ClearFailureList();

  template <typename>
  friend struct QelDevLayout;

  AddressCache* Previous;
  AddressCache* Next;
  bool ValidFlag;
};

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <>
struct QelDevLayout<AddressCache> {
  QEL_DEV_FROZEN_SIZE(AddressCache, 16);
  QEL_DEV_FROZEN_OFFSET(AddressCache, Previous, 4);
  QEL_DEV_FROZEN_OFFSET(AddressCache, Next, 8);
  QEL_DEV_FROZEN_OFFSET(AddressCache, ValidFlag, 12);
};
QEL_DEV_LAYOUT_CHECKS_END
#endif
