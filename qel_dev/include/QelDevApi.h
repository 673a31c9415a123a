// QelDevApi.h - marks what qel_dev.dll exports and what its clients import.
#pragma once

#if defined(_WIN32) && !defined(QEL_DEV_STATIC)
#  if defined(QEL_DEV_BUILDING)
#    define QEL_DEV_API __declspec(dllexport)
#  else
#    define QEL_DEV_API __declspec(dllimport)
#  endif
#else
#  define QEL_DEV_API
#endif
