# The .def reader of the CMake helpers: entries with parentheses, quotes and commas read
# whole, comments and directives skipped; every line it cannot read stops it with the file,
# the line and the reason; and the tree's own lists read completely.
#   cmake -DWORK=<scratch folder> -DSOURCE=<tree> -P ListReaderTest.cmake
cmake_minimum_required(VERSION 3.25)
set(failures "")

# Runs the reader on text as a list of macro TEST with three fields; sets output and result.
function(read_text name text)
  file(WRITE "${WORK}/${name}.def" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${WORK}/${name}.def -DMACRO=TEST -DFIELDS=3
                          -P ${CMAKE_CURRENT_LIST_DIR}/ReadList.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(output "${out}${err}" PARENT_SCOPE)
  set(result "${result}" PARENT_SCOPE)
endfunction()

function(expect condition message)
  if(NOT ${condition})
    set(failures "${failures}\n${message}" PARENT_SCOPE)
  endif()
endfunction()

read_text(good [=[
// a comment, then a blank line

TEST(Controller, Name, (ErrorCluster* error, TString text))
  TEST(Device, "a, quoted (text)", void)
#undef TEST
]=])
string(FIND "${output}" "|Controller|Name|(ErrorCluster* error, TString text)|" at_first)
string(FIND "${output}" "|Device|\"a, quoted (text)\"|void|" at_second)
string(FIND "${output}" "count 2" at_count)
if(NOT result EQUAL 0 OR at_first EQUAL -1 OR at_second EQUAL -1 OR at_count EQUAL -1)
  set(failures "${failures}\ngood list: ${output}")
endif()

# Each bad line, the line number and the reason named.
set(cases
  "wrapped|TEST(Controller, Name,\n     (int a))\n|:1: cannot read this line (not a whole TEST(...) entry on one line)"
  "too few fields|// head\nTEST(Controller, Name)\n|:2: cannot read this line (2 fields where the list has 3)"
  "too many fields|TEST(a, b, c, d)\n|:1: cannot read this line (4 fields where the list has 3)"
  "empty field|TEST(a, , c)\n|:1: cannot read this line (an empty field)"
  "stray text|TEST(a, b, c)\nsomething else\n|:2: cannot read this line (not a whole TEST(...) entry on one line)"
  "unbalanced|TEST(a, (b, c)\n|:1: cannot read this line (unbalanced parentheses or quotes)"
  "closed early|TEST(a), (b, c)\n|:1: cannot read this line (unbalanced parentheses or quotes)"
  "semicolon|TEST(a, b<SEMI> c, d)\n|:1: cannot read this line (an entry cannot hold a semicolon)")
set(n 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 label)
  list(GET parts 1 text)
  list(GET parts 2 expected)
  string(REPLACE "<SEMI>" ";" text "${text}")
  string(REPLACE "\\n" "\n" text "${text}")
  math(EXPR n "${n} + 1")
  read_text(bad${n} "${text}")
  # CMake wraps the lines of an error message: compared with every run of blanks as one.
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  string(FIND "${flat}" "bad${n}.def${expected}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    set(failures "${failures}\n${label}: expected 'bad${n}.def${expected}', got (${result}):\n${output}")
  endif()
endforeach()

# The tree's lists: every entry read (each holds one macro call per entry line).
foreach(list IN ITEMS "ConfigurationKeys.def|QEL_DEV_CONFIGURATION_KEY|7" "PluginEntryPoints.def|QEL_DEV_ENTRY_POINT|7")
  string(REPLACE "|" ";" parts "${list}")
  list(GET parts 0 file)
  list(GET parts 1 macro)
  list(GET parts 2 fields)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${SOURCE}/qel_dev/include/${file} -DMACRO=${macro}
                          -DFIELDS=${fields} -P ${CMAKE_CURRENT_LIST_DIR}/ReadList.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(READ ${SOURCE}/qel_dev/include/${file} content)
  string(REGEX MATCHALL "\n${macro}\\(" calls "${content}")
  list(LENGTH calls expected)
  string(FIND "${out}${err}" "count ${expected}\n" at)
  if(NOT result EQUAL 0 OR at EQUAL -1 OR expected EQUAL 0)
    set(failures "${failures}\n${file}: expected ${expected} entries, got (${result}):\n${out}${err}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(NOTICE "qel_dev_read_list: every case as expected")
