# Runs qel_dev_read_list on LIST and prints each entry's fields, one entry a line, the
# fields between | and |:  cmake -DLIST=<file> -DMACRO=<name> -DFIELDS=<n> -P ReadList.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/QelDevListReader.cmake)
qel_dev_read_list("${LIST}" ${MACRO} ${FIELDS} entry)
foreach(i IN LISTS entry_INDEXES)
  list(JOIN entry_${i} "|" joined)
  message(NOTICE "|${joined}|")
endforeach()
message(NOTICE "count ${entry_COUNT}")
