// QelDevApi.h - marks what qel_dev.dll exports and what its clients import.
#pragma once

// QEL_DEV_DELAY_LOADED: a client that binds to qel_dev.dll at its first call calls the
// functions by name, through the stubs of its delayed imports.
#if defined(_WIN32) && !defined(QEL_DEV_STATIC) && !defined(QEL_DEV_DELAY_LOADED)
#  if defined(QEL_DEV_BUILDING)
#    define QEL_DEV_API __declspec(dllexport)
#  else
#    define QEL_DEV_API __declspec(dllimport)
#  endif
#else
#  define QEL_DEV_API
#endif

// A member whose common path clients compile inline while qel_dev.dll keeps exporting it,
// so that clients built when it was out of line still load. Its header defines it for
// every client, and inside qel_dev.dll only for the file that defines the rest of its
// class, which emits the exported copy.
#if defined(QEL_DEV_BUILDING)
#  define QEL_DEV_CLIENT_INLINE
#else
#  define QEL_DEV_CLIENT_INLINE inline
#endif

// A printf-style function: the compiler checks each call's arguments against its format
// (a TString passed to %s is a warning). formatAt and firstAt are 1-based argument
// positions, counting a member function's this; firstAt is 0 for a va_list. It changes no
// mangled name.
#if defined(__GNUC__)
#  define QEL_DEV_PRINTF(formatAt, firstAt) __attribute__((format(printf, formatAt, firstAt)))
#else
#  define QEL_DEV_PRINTF(formatAt, firstAt)
#endif
