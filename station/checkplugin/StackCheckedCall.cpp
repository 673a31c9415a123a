#include "StackCheckedCall.h"

// The trampoline stands in for the entry point: it keeps the caller's return address,
// calls the entry point with the arguments where the caller put them, notes the stack
// pointer after the return, and resets it to where the caller expects it. It touches no
// register, so results in eax and edx pass through.
extern "C" {
void (*qelCheckedTarget)() asm("qel_checked_target") = nullptr;
void* qelCheckedReturn asm("qel_checked_return") = nullptr;
unsigned long qelStackBefore asm("qel_stack_before") = 0;
unsigned long qelStackAfter asm("qel_stack_after") = 0;
void qelCheckedTrampoline() asm("qel_checked_trampoline");
}

asm(R"(
    .text
    .globl qel_checked_trampoline
qel_checked_trampoline:
    popl  qel_checked_return
    movl  %esp, qel_stack_before
    call  *qel_checked_target
    movl  %esp, qel_stack_after
    movl  qel_stack_before, %esp
    pushl qel_checked_return
    ret
)");

namespace station {

void* detail::StackCheckedTrampoline(void (*target)()) {
  qelCheckedTarget = target;
  qelStackBefore = qelStackAfter = 0;
  return reinterpret_cast<void*>(&qelCheckedTrampoline);
}

long StackBytesRemovedByLastCall() { return static_cast<long>(qelStackAfter - qelStackBefore); }

}  // namespace station
