#include "StackCheckedCall.h"

// The trampoline stands in for the entry point: it keeps the caller's return address,
// builds a frame of its own with a copy of the caller's arguments and guard words above
// them, notes the floating-point state, calls the entry point, notes the stack pointer
// and the floating-point state after the return, copies the guard words out, and resets
// the stack pointer to where the caller expects it. It leaves eax and edx alone, so
// results in them pass through; st(0) is noted and left for the caller to clear. The
// registers the C convention keeps (ebx, esi, edi, ebp) are noted and put back.
// FNSTENV masks every x87 exception as it stores; the FLDENV after it puts them back.
namespace {
const int kGuardWords = 16;
const unsigned long kGuardPattern = 0x9E3779B9ul;  // a word no argument or address is likely to be
}  // namespace

extern "C" {
void (*qelCheckedTarget)() asm("qel_checked_target") = nullptr;
void* qelCheckedReturn asm("qel_checked_return") = nullptr;
unsigned long qelCallerArguments asm("qel_caller_args") = 0;
unsigned long qelFrameBytes asm("qel_frame_bytes") = 0;
unsigned long qelArgumentBytes asm("qel_arg_bytes") = 0;
unsigned long qelArgumentWords asm("qel_arg_words") = 0;
unsigned long qelSavedEsi asm("qel_saved_esi") = 0;
unsigned long qelSavedEdi asm("qel_saved_edi") = 0;
unsigned long qelStackBefore asm("qel_stack_before") = 0;
unsigned long qelStackAfter asm("qel_stack_after") = 0;
unsigned long qelGuardPattern[kGuardWords] asm("qel_guard_pattern");
unsigned long qelGuardAfter[kGuardWords] asm("qel_guard_after");
uint16_t qelFpuBefore[14] asm("qel_fpu_before");  // FNSTENV's 28 bytes: control, status, tag, ...
uint16_t qelFpuAfter[14] asm("qel_fpu_after");
uint32_t qelMxcsrBefore asm("qel_mxcsr_before") = 0;
uint32_t qelMxcsrAfter asm("qel_mxcsr_after") = 0;
unsigned long qelKeptBefore[4] asm("qel_kept_before");  // ebx, esi, edi, ebp
unsigned long qelKeptAfter[4] asm("qel_kept_after");
void qelCheckedTrampoline() asm("qel_checked_trampoline");
}

asm(R"(
    .text
    .globl qel_checked_trampoline
qel_checked_trampoline:
    popl  qel_checked_return
    movl  %esp, qel_caller_args
    movl  %esi, qel_saved_esi
    movl  %edi, qel_saved_edi
    subl  qel_frame_bytes, %esp
    cld
    movl  %esp, %edi
    movl  qel_caller_args, %esi
    movl  qel_arg_words, %ecx
    rep movsl
    movl  $qel_guard_pattern, %esi
    movl  $16, %ecx
    rep movsl
    movl  qel_saved_esi, %esi
    movl  qel_saved_edi, %edi
    fnstenv qel_fpu_before
    fldenv  qel_fpu_before
    stmxcsr qel_mxcsr_before
    movl  %ebx, qel_kept_before
    movl  %esi, qel_kept_before+4
    movl  %edi, qel_kept_before+8
    movl  %ebp, qel_kept_before+12
    movl  %esp, qel_stack_before
    call  *qel_checked_target
    movl  %esp, qel_stack_after
    movl  %ebx, qel_kept_after
    movl  %esi, qel_kept_after+4
    movl  %edi, qel_kept_after+8
    movl  %ebp, qel_kept_after+12
    movl  qel_kept_before, %ebx
    movl  qel_kept_before+4, %esi
    movl  qel_kept_before+8, %edi
    movl  qel_kept_before+12, %ebp
    fnstenv qel_fpu_after
    fldenv  qel_fpu_after
    stmxcsr qel_mxcsr_after
    movl  %esi, qel_saved_esi
    movl  %edi, qel_saved_edi
    cld
    movl  qel_stack_before, %esi
    addl  qel_arg_bytes, %esi
    movl  $qel_guard_after, %edi
    movl  $16, %ecx
    rep movsl
    movl  qel_saved_esi, %esi
    movl  qel_saved_edi, %edi
    movl  qel_caller_args, %esp
    pushl qel_checked_return
    ret
)");

namespace station {
namespace {

// MXCSR's bits 0-5 are sticky exception flags that any computation may set.
const uint32_t kMxcsrControlBits = ~0x3Fu;

CallTraces g_traces;

int X87ValuesIn(uint16_t tagWord) {
  int values = 0;
  for (int reg = 0; reg < 8; ++reg) values += ((tagWord >> (2 * reg)) & 3) != 3;
  return values;
}

}  // namespace

void* detail::StackCheckedTrampoline(void (*target)(), unsigned long argumentBytes) {
  qelCheckedTarget = target;
  qelArgumentBytes = argumentBytes;
  qelArgumentWords = argumentBytes / 4;
  // The frame keeps the caller's 16-byte alignment.
  qelFrameBytes = (argumentBytes + 4 * kGuardWords + 15) / 16 * 16;
  for (int i = 0; i < kGuardWords; ++i) qelGuardPattern[i] = kGuardPattern + i;
  qelStackBefore = qelStackAfter = 0;
  return reinterpret_cast<void*>(&qelCheckedTrampoline);
}

const CallTraces& LastCallTraces() {
  CallTraces& traces = g_traces;
  traces = CallTraces();
  traces.stackBytesRemoved = static_cast<long>(qelStackAfter - qelStackBefore);
  traces.argumentBytes = qelArgumentBytes;
  for (int i = 0; i < kGuardWords; ++i) {
    if (qelGuardAfter[i] == qelGuardPattern[i]) continue;
    ++traces.guardWordsChanged;
    traces.guardBytesReached = 4ul * (i + 1);
  }
  traces.x87ValuesLeft = X87ValuesIn(qelFpuAfter[4]);
  // Bits 6, 7 and 13-15 of the control word are reserved: only the others count.
  traces.x87ControlBefore = qelFpuBefore[0];
  traces.x87ControlAfter = (qelFpuAfter[0] & 0x1F3F) == (qelFpuBefore[0] & 0x1F3F) ? qelFpuBefore[0] : qelFpuAfter[0];
  static const char* const kKept[] = {"ebx", "esi", "edi", "ebp"};
  for (int i = 0; i < 4; ++i) {
    if (qelKeptAfter[i] == qelKeptBefore[i]) continue;
    if (!traces.registersChanged.empty()) traces.registersChanged += ", ";
    traces.registersChanged += kKept[i];
  }
  traces.mxcsrBefore = qelMxcsrBefore & kMxcsrControlBits;
  traces.mxcsrAfter = qelMxcsrAfter & kMxcsrControlBits;
  return traces;
}

void RestoreFloatingPointState() {
  uint16_t control = qelFpuBefore[0];
  uint32_t mxcsr = qelMxcsrBefore;
  asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(control), "m"(mxcsr));
}

}  // namespace station
