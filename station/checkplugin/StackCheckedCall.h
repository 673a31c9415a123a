// StackCheckedCall.h - calls a plug-in entry point and measures what it did to the
// caller's stack and to the floating-point unit.
//
// qel_dev calls every entry point with the C convention: the caller removes the arguments.
// A __stdcall function exported under its plain name removes them itself, so after each
// call the caller's stack is off by their size; a function declared with more parameters
// than qel_dev passes writes into the caller's frame above the arguments; one declared to
// return double or float leaves its result on the x87 register stack, which overflows
// into NaNs after a few calls; one that changes the x87 or SSE control word changes every
// later computation of the station's. Called through StackChecked, the entry point gets a
// copy of its arguments with guard words above them, and the stack pointer, the guard
// words, the registers a C function keeps and the floating-point state are noted around
// the call; the stack and the registers are put right again, so the check can name the
// fault and go on. One call at a time (the check is
// single-threaded); not reentrant.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace station {

namespace detail {
// argumentBytes: the arguments' size on the stack, a multiple of 4.
void* StackCheckedTrampoline(void (*target)(), unsigned long argumentBytes);

// The bytes an argument of type T takes on the stack: a class with a destructor or copy
// constructor of its own (TString) is passed as the address of a copy.
template <typename T>
constexpr unsigned long StackBytesOf() {
  return std::is_trivially_copyable_v<T> ? (sizeof(T) + 3) / 4 * 4 : 4;
}
}  // namespace detail

// A function of entry's type that calls entry with the same arguments and the same
// result. Call it right away, once.
template <typename Result, typename... Parameters>
auto StackChecked(Result (*entry)(Parameters...)) {
  const unsigned long bytes = (0ul + ... + detail::StackBytesOf<Parameters>());
  return reinterpret_cast<Result (*)(Parameters...)>(
      detail::StackCheckedTrampoline(reinterpret_cast<void (*)()>(entry), bytes));
}

// What the last StackChecked call did beyond its result.
struct CallTraces {
  // How many bytes of its arguments the function removed from the stack: 0 for the C
  // convention, their size for a callee-cleanup (__stdcall) function.
  long stackBytesRemoved = 0;
  unsigned long argumentBytes = 0;
  // The guard words above the arguments that no longer hold what was put there, and the
  // highest such byte's distance from the arguments' end (0 when none was touched).
  int guardWordsChanged = 0;
  unsigned long guardBytesReached = 0;
  // x87: values left on its register stack, and the control word before and after.
  int x87ValuesLeft = 0;
  uint16_t x87ControlBefore = 0, x87ControlAfter = 0;
  // The registers that a C function must give back as it found them and did not
  // ("ebx, edi"), "" when it kept them all.
  std::string registersChanged;
  // SSE: MXCSR's control bits (its sticky exception flags left out) before and after.
  uint32_t mxcsrBefore = 0, mxcsrAfter = 0;
};
const CallTraces& LastCallTraces();

// Empties the x87 register stack and puts both control words back as they were before
// the last call, so that a fault found is not carried into the next call.
void RestoreFloatingPointState();

}  // namespace station
