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

// Watches what a plug-in does with qel_dev's blocks (an ErrorCluster's text, the options,
// a TString to fill, a copy qel_dev made for it): qel_dev's imports of malloc, calloc,
// realloc and free tell the watch which blocks qel_dev holds; the plug-in's own imports of
// free, realloc and HeapFree are routed through the watch, which refuses and notes one of
// those (qel_dev frees it again later); after the call, a watched TString's block must
// still be a live block of the C run-time heap.
class BlockWatch {
 public:
  // Routes qel_dev.dll's imports through the watch, before any plug-in is loaded.
  static void TrackQelDev(HMODULE qelDev);
  // Routes a plug-in's imports through the watch (once per loaded image).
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

  // After the call: which text handed to the plug-in ("the options it was given") it wrote
  // past the end of, "" when none. Each such text is moved before the call into a block of
  // qel_dev's with room past its end filled with a pattern, so that the write shows there,
  // in the block, before it damages the heap.
  static std::string Overrun();
};

}  // namespace station
