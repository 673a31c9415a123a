# Compares the export list that the link of qel_dev.dll wrote with the committed baseline
# of its exports (qel_dev/qel_dev.exports):
#   cmake -DEXPORT_LIST=<qel_dev.def> -DBASELINE=<qel_dev.exports> -DVERSION=<a.b.c.d>
#         -P QelDevExportBaseline.cmake
# A name of the baseline that the DLL no longer exports fails: plug-ins built against it
# import it, and the loader refuses them. A name the baseline lacks fails too, until it is
# added with VERSION, the version it comes with.
cmake_minimum_required(VERSION 3.25)

# The .def lines the link writes: "    name @ordinal" with " DATA" for a variable.
file(STRINGS "${EXPORT_LIST}" export_lines REGEX "^[ \t]+[^ \t;]")
set(exported "")
foreach(line IN LISTS export_lines)
  string(REGEX MATCH "^[ \t]+([^ \t]+)" _ "${line}")
  list(APPEND exported "${CMAKE_MATCH_1}")
  set(exported_${CMAKE_MATCH_1} TRUE)
endforeach()
if(NOT exported)
  message(FATAL_ERROR "${EXPORT_LIST} names no export")
endif()

# "version name", one a line; # starts a comment.
file(STRINGS "${BASELINE}" baseline_lines REGEX "^[^#]")
set(missing "")
foreach(line IN LISTS baseline_lines)
  if(NOT line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+) ([^ ]+)$")
    message(NOTICE "${BASELINE}: '${line}' is not 'a.b.c.d name'")
    message(FATAL_ERROR "the baseline of qel_dev.dll's exports cannot be read")
  endif()
  set(listed_${CMAKE_MATCH_2} TRUE)
  if(NOT exported_${CMAKE_MATCH_2})
    string(APPEND missing "\n  ${CMAKE_MATCH_2} (since ${CMAKE_MATCH_1})")
  endif()
endforeach()
set(unlisted "")
foreach(name IN LISTS exported)
  if(NOT listed_${name})
    string(APPEND unlisted "\n  ${VERSION} ${name}")
  endif()
endforeach()

set(problems "")
if(missing)
  string(APPEND problems "qel_dev.dll no longer exports these names of ${BASELINE}, which plug-ins built "
    "against it import (the loader would refuse them; a name goes or changes only with a new major "
    "version):${missing}\n")
endif()
if(unlisted)
  string(APPEND problems "qel_dev.dll exports names that ${BASELINE} lacks; add these lines to it in "
    "the same change, and the version's entry to CHANGELOG.md:${unlisted}\n")
endif()
if(problems)
  message(NOTICE "${problems}")  # as written: each name on a line of its own
  message(FATAL_ERROR "qel_dev.dll's exports differ from ${BASELINE}")
endif()
