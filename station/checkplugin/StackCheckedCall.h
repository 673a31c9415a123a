// StackCheckedCall.h - calls a plug-in entry point and measures what it did to the stack.
//
// qel_dev calls every entry point with the C convention: the caller removes the arguments.
// A __stdcall function exported under its plain name removes them itself, so after each
// call the caller's stack is off by their size. Called through StackChecked, such a call
// is measured and the stack put right again, so the check can name the fault and go on.
// One call at a time (the check is single-threaded); not reentrant.
#pragma once

namespace station {

namespace detail {
void* StackCheckedTrampoline(void (*target)());
}  // namespace detail

// A function of entry's type that calls entry with the same arguments and the same
// result. Call it right away, once.
template <typename Function>
Function* StackChecked(Function* entry) {
  return reinterpret_cast<Function*>(
      detail::StackCheckedTrampoline(reinterpret_cast<void (*)()>(entry)));
}

// How many bytes of its arguments the last StackChecked call's function removed from the
// stack: 0 for the C convention, their size for a callee-cleanup (__stdcall) function.
long StackBytesRemovedByLastCall();

}  // namespace station
