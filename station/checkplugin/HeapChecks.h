// HeapChecks.h - the heaps that qel_dev and a plug-in share, checked in check-plugin's
// child: the C run-time's (msvcrt's, where qel_dev's TString and ErrorCluster blocks live)
// and the process heap.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class ErrorCluster;
class TString;

namespace station {

// "" when both heaps pass HeapValidate, else which one fails ("the C run-time heap").
std::string DamagedHeap();

// The bytes of the blocks in use in both heaps, block by block (HeapWalk): what a load
// keeps shows to the byte, not by the page.
long long HeapBytesInUse();

// Watches what a plug-in does with the blocks behind the TStrings that qel_dev hands it
// for a call (an ErrorCluster's text, the options, a TString to fill): the plug-in's own
// imports of free, realloc and HeapFree are routed through the watch, which refuses and
// notes a block of a watched TString (qel_dev frees it again later); after the call, a
// watched TString's block must still be a live block of the C run-time heap.
class BlockWatch {
 public:
  // Routes the module's imports through the watch (once per loaded image).
  static void Route(HMODULE module);

  // The TStrings of the call about to be made, each with what it is ("the text of its
  // ErrorCluster"); Watch({}) ends the watch.
  struct Watched {
    const TString* text;
    const char* what;
  };
  static void Watch(const std::vector<Watched>& texts);
  // The cluster's own message, to watch.
  static const TString* TextOf(const ErrorCluster& error);

  // After the call: what the plug-in did to a watched block ("" when nothing), and which
  // block ("the options it was given"). A freed block of a TString is replaced by the
  // empty text, so that its destructor does not free it again.
  static std::string Misuse();
};

}  // namespace station
