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

// The binary contract of major version 1. Plug-ins already built compile in the layouts
// of the exported classes and the inline code that reads their members, so each header
// pins, right after a class, its size and the offsets of its members: QelDevLayout<C> is
// a friend of C that may name its private members. A failed check there means a new major
// version (CHANGELOG.md), never a quiet change.
template <typename Class>
struct QelDevLayout;
#if defined(_WIN32)
#  define QEL_DEV_PINS_LAYOUT 1
#else
#  define QEL_DEV_PINS_LAYOUT 0  // the sanitizer build's i386 ABI aligns 64-bit members to 4
#endif
// offsetof of a class with virtual functions is exact with GCC and clang alike, which
// otherwise warn that the language leaves it to them.
#define QEL_DEV_LAYOUT_CHECKS_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define QEL_DEV_LAYOUT_CHECKS_END _Pragma("GCC diagnostic pop")
#define QEL_DEV_FROZEN_SIZE(Class, bytes) \
  static_assert(sizeof(Class) == (bytes), #Class " is " #bytes " bytes for major version 1")
#define QEL_DEV_FROZEN_OFFSET(Class, member, at) \
  static_assert(offsetof(Class, member) == (at), #Class "::" #member " is at byte " #at " for major version 1")
