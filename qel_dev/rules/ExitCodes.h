// ExitCodes.h - the codes with which the processes of this tree end on purpose.
//
// The station tool's codes, which scripts test, and the codes of the processes that the
// tool and qel_dev end themselves, in one list so that no two mean different things. The
// list gives each code its name, its value, the short meaning that --json documents carry
// and the line that the tool's help and the SDK's README show.
#pragma once

// QEL_EXIT_CODE(name, value, meaning, help)
#define QEL_EXIT_CODES(QEL_EXIT_CODE)                                                                   \
  QEL_EXIT_CODE(kExitClean, 0, "clean", "clean: nothing to report")                                     \
  QEL_EXIT_CODE(kExitFindings, 1, "findings only",                                                      \
                "findings only: version warnings, a missing folder or file, a downgrade, a "          \
                "check-plugin warning")                                                                \
  QEL_EXIT_CODE(kExitError, 2, "an error or a failure",                                                 \
                "an error or a failure: from the libraries, a plug-in that fails its check or ends, "  \
                "crashes or lets an exception out inside a call, an input or station that cannot be "  \
                "used, the lock not taken in time")                                                    \
  QEL_EXIT_CODE(kExitOutOfMemory, 3, "out of memory",                                                   \
                "out of memory: qel_dev ended the process (standard error names the size)")            \
  QEL_EXIT_CODE(kExitCycleCrashed, 4, "a child's plug-in crashed",                                      \
                "only qelstation's own child processes, after they caught a crash or an abort() of "   \
                "the plug-in or found a damaged heap; the tool itself then ends with 2, naming the "   \
                "entry point")                                                                         \
  QEL_EXIT_CODE(kExitCycleChannelLost, 5, "a child's report channel was closed",                        \
                "only check-plugin's own child process, when its report channel was closed under it; " \
                "check-plugin then ends with 2")                                                       \
  QEL_EXIT_CODE(kExitUsage, 64, "usage", "usage: the command line is wrong")                            \
  QEL_EXIT_CODE(kExitCrashed, 70, "crashed",                                                            \
                "crashed: an exception nobody caught outside a plug-in call, shown with its code and " \
                "module")                                                                              \
  QEL_EXIT_CODE(kExitTimedOut, 124, "timed out",                                                        \
                "timed out: a plug-in call did not return within --timeout, named with its entry "     \
                "point")

namespace qel {

enum ExitStatus {
#define QEL_EXIT_ENUM(name, value, meaning, help) name = value,
  QEL_EXIT_CODES(QEL_EXIT_ENUM)
#undef QEL_EXIT_ENUM
};

// The short meaning of a code of the list ("findings only"), "other" for any other.
inline const char* MeaningOf(int code) {
#define QEL_EXIT_MEANING(name, value, meaning, help) \
  if (code == value) return meaning;
  QEL_EXIT_CODES(QEL_EXIT_MEANING)
#undef QEL_EXIT_MEANING
  return "other";
}

}  // namespace qel
