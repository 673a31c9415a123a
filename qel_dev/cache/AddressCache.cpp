// AddressCache.cpp - the chain of address entries and the list of names that failed.
#include "AddressCache.h"

#include <cstring>
#include <new>

#include "cache/FailureList.h"
#include "cache/IntrusiveChain.h"

// Keeps the live address entries in one process-wide chain and the names that failed in a short
// list beside it. Constructors link entries and destructors unlink them, so InvalidateAll and
// UpdateAll reach whatever exists at that moment. Both empty the failure list first, so
// RetrieveFailureList reports only names recorded since then.
AddressCache* AddressCache::ChainStart = nullptr;
TString AddressCache::FailureList[10];
long AddressCache::FailureCounter = 0;

namespace {
const long kListLength = sizeof AddressCache::FailureList / sizeof AddressCache::FailureList[0];

// The counter goes on past the list; only the first names are kept.
long StoredNames() {
  // A counter of 4 gives 4, a counter of 13 gives 10.
  return AddressCache::FailureCounter < kListLength ? AddressCache::FailureCounter : kListLength;
}
}  // namespace

AddressCache::AddressCache() : Previous(nullptr), Next(nullptr), ValidFlag(false) {
  LinkAsHead(ChainStart, this, &AddressCache::Previous, &AddressCache::Next);
  SetValidState(false);
}

AddressCache::~AddressCache() {
  Unlink(ChainStart, this, &AddressCache::Previous, &AddressCache::Next);
}

void AddressCache::SetValidState(bool state) { ValidFlag = state; }

bool AddressCache::Valid() const { return ValidFlag; }

void AddressCache::InvalidateAll() {
  ClearFailureList();
  for (AddressCache* entry = ChainStart; entry != nullptr; entry = entry->Next) {
    entry->SetValidState(false);
  }
}

void AddressCache::InvalidateAll(ErrorCluster* error) {
  if (!error->Status()) InvalidateAll();
}

void AddressCache::UpdateAll() {
  ClearFailureList();
  for (AddressCache* entry = ChainStart; entry != nullptr; entry = entry->Next) {
    // An entry that fails is marked invalid and the walk goes on, so one failure does not keep the
    // others from updating.
    entry->SetValidState(entry->UpdateAddress());
  }
}

void AddressCache::UpdateAll(ErrorCluster* error) {
  if (!error->Status()) UpdateAll();
}

TString AddressCache::RetrieveFailureList(ErrorCluster* error) {
  if (error->Status()) return TString();
  long stored = StoredNames();
  unsigned long storedLength = 0;
  for (long i = 0; i < stored; ++i) storedLength += FailureList[i].Length();
  // When the stored names are all empty the result is empty text, not a run of blank lines.
  if (storedLength == 0) return TString();

  TString text;
  for (long i = 0; i < stored; ++i) {
    text += FailureList[i];
    text += "\n";
  }
  if (FailureCounter > kListLength) text += "...\n";
  return text;
}

void AddressCache::UpdateFailureList(const char* name) {
  if (name == nullptr) name = "";  // a missing name counts as an empty one, not a crash
  // Only stored names can be recognised as repeats. Once ten are kept, an eleventh name reported
  // twice moves the counter from 10 to 12.
  for (long i = StoredNames() - 1; i >= 0; --i) {
    if (std::strcmp(FailureList[i].CStr(), name) == 0) return;
  }
  if (FailureCounter < kListLength) FailureList[FailureCounter] = name;
  ++FailureCounter;
}

void AddressCache::ClearFailureList() {
  for (TString& name : FailureList) name = "";
  FailureCounter = 0;
}

void EmptyFailureList() {
  for (TString& name : AddressCache::FailureList) {
    // Each element is rebuilt at once because the runtime destroys the array again later and must
    // find live objects there.
    name.~TString();
    new (&name) TString();
  }
  AddressCache::FailureCounter = 0;
}
