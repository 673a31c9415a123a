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
