# qel_dev_add_plugin: a controller or device-specific library in one call.
#
#   qel_dev_add_plugin(<name> CONTROLLER|DEVICE SOURCES <file>... VERSION <a.b.c.d>
#     [PRE_RELEASE] [PRIVATE_BUILD <text>] [SPECIAL_BUILD <text>] [DESCRIPTION <text>]
#     [... any other qel_dev_add_version_resource option]
#     [CHECK_OPTIONS <text>] [CHECK_DEVICE <target>] [CHECK_TIMEOUT <seconds>] [NO_CHECK])
#
# Makes <name>.dll, the way a station loads it: a shared library without the "lib"
# prefix, linked with qel_dev::qel_dev and the static C and C++ runtime (so it imports
# only Windows DLLs and qel_dev.dll), compiled for SSE2 arithmetic as qel_dev is
# (qel_dev::sse_math), with the version resource that qel_dev_add_version_resource makes
# from the version options.
#
# The sources include PluginExports.h and define the entry points of their kind. Mistakes
# fail the build instead of the station: a definition with no earlier declaration (a
# misspelt name, a signature that differs) is a compile error, reported with the
# declaration of the entry point it was meant as, and a library that lacks an entry
# point its kind requires does not link (the entries that PluginEntryPoints.def marks
# Required).
#
# When the package holds the station tool (qel_dev::qelstation) and QEL_DEV_CHECK_PLUGINS
# is on (the default), the target <name>_check (part of the default build) runs
# `qelstation check-plugin` on the library each time it is built: CHECK_OPTIONS are the
# options its start entry point gets (a controller that needs options cannot start
# without them), CHECK_DEVICE names the device-specific library target that a controller
# names in ID_Device, so the two are checked as a pair, and CHECK_TIMEOUT is how long the
# cycle may take (default 30 s). A check that does not pass fails the build (a pass with
# warnings does not) and leaves the library in place to be examined. Cross-compiled, the
# tool runs under CMAKE_CROSSCOMPILING_EMULATOR, or under wine when that is unset;
# without either the check is left out. NO_CHECK leaves it out for this library.
#
# Example:
#   qel_dev_add_plugin(my_controller CONTROLLER SOURCES MyController.cpp VERSION 1.2.0.0
#     DESCRIPTION "My controller")
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/QelDevListReader.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QelDevVersionResource.cmake)

set(_QEL_DEV_PLUGIN_DIR "${CMAKE_CURRENT_LIST_DIR}")
# The interface's one list of entry points; the package points at its installed copy.
if(NOT DEFINED QEL_DEV_ENTRY_POINT_LIST)
  set(QEL_DEV_ENTRY_POINT_LIST "${CMAKE_CURRENT_LIST_DIR}/../qel_dev/include/PluginEntryPoints.def")
endif()
option(QEL_DEV_CHECK_PLUGINS "Run qelstation check-plugin on every plug-in after it is built" ON)

# The command that runs the station tool on this machine, or "" when it cannot run here.
function(_qel_dev_station_tool_command out)
  set(command "")
  if(TARGET qel_dev::qelstation)
    set(command "$<TARGET_FILE:qel_dev::qelstation>")
    if(CMAKE_CROSSCOMPILING)
      if(CMAKE_CROSSCOMPILING_EMULATOR)
        set(command ${CMAKE_CROSSCOMPILING_EMULATOR} ${command})
      else()
        find_program(QEL_DEV_WINE wine DOC "Wine, to run the station tool after building plug-ins")
        if(QEL_DEV_WINE)
          set(command ${QEL_DEV_WINE} ${command})
        else()
          set(command "")
        endif()
      endif()
    endif()
  endif()
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

# clang for i686-w64-mingw32 with GCC's run-time (clang-mingw32-toolchain.cmake): GCC's
# crtbegin.o and crtend.o around the module in place of the mingw-w64 CRT's, which
# register no unwind frames (a caught throw would abort). The module runtime's entry point
# then runs the CRT's DLL start-up as with GCC.
function(_qel_dev_clang_runtime name)
  if(NOT QEL_DEV_GCC_RUNTIME_DIR OR NOT EXISTS "${QEL_DEV_GCC_RUNTIME_DIR}/crtbegin.o")
    message(FATAL_ERROR "qel_dev_add_plugin(${name}): clang needs GCC's run-time: set QEL_DEV_GCC_RUNTIME_DIR "
      "to the folder of its crtbegin.o and libstdc++.a (clang-mingw32-toolchain.cmake does)")
  endif()
  if(NOT QEL_DEV_DLLCRT2)
    # Where the driver itself takes the mingw-w64 CRT's DLL start-up object from.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} --target=${CMAKE_CXX_COMPILER_TARGET} -print-file-name=dllcrt2.o
                    OUTPUT_VARIABLE dllcrt2 OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${dllcrt2}" OR NOT EXISTS "${dllcrt2}")
      message(FATAL_ERROR "qel_dev_add_plugin(${name}): ${CMAKE_CXX_COMPILER} finds no dllcrt2.o of mingw-w64")
    endif()
    set(QEL_DEV_DLLCRT2 "${dllcrt2}" CACHE FILEPATH "the mingw-w64 CRT's DLL start-up object, for clang")
  endif()
  target_link_options(${name} PRIVATE -static -nostartfiles "${QEL_DEV_DLLCRT2}"
                      "${QEL_DEV_GCC_RUNTIME_DIR}/crtbegin.o")
  # Last of the module's own objects and libraries: the end of its unwind frames.
  target_link_libraries(${name} PRIVATE stdc++ "${QEL_DEV_GCC_RUNTIME_DIR}/crtend.o")
endfunction()

function(qel_dev_add_plugin name)
  _qel_dev_version_keywords(version_options version_values)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "CONTROLLER;DEVICE;NO_CHECK;${version_options}"
                        "${version_values};CHECK_OPTIONS;CHECK_DEVICE;CHECK_TIMEOUT" "SOURCES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qel_dev_add_plugin(${name}): unknown arguments '${ARG_UNPARSED_ARGUMENTS}'")
  endif()
  if(ARG_CONTROLLER STREQUAL ARG_DEVICE)
    message(FATAL_ERROR "qel_dev_add_plugin(${name}): give one of CONTROLLER and DEVICE")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "qel_dev_add_plugin(${name}): SOURCES is required")
  endif()
  if(DEFINED ARG_CHECK_TIMEOUT AND NOT ARG_CHECK_TIMEOUT MATCHES "^[0-9]+$")
    message(FATAL_ERROR "qel_dev_add_plugin(${name}): CHECK_TIMEOUT takes whole seconds, not '${ARG_CHECK_TIMEOUT}'")
  endif()
  if(ARG_CHECK_DEVICE AND NOT ARG_CONTROLLER)
    message(FATAL_ERROR "qel_dev_add_plugin(${name}): CHECK_DEVICE is for a CONTROLLER, which names the device library")
  endif()
  # The entry points without which qel_dev cannot use a library of the kind, as the
  # interface's list marks them.
  if(ARG_CONTROLLER)
    set(list_kind Controller)
    set(kind "a controller library")
  else()
    set(list_kind Device)
    set(kind "a device-specific library")
  endif()
  # QEL_DEV_ENTRY_POINT(Kind, Name, Presence, Result, (Parameters), Caller, Step)
  qel_dev_read_list("${QEL_DEV_ENTRY_POINT_LIST}" QEL_DEV_ENTRY_POINT 7 entry_point)
  set(required "")
  foreach(i IN LISTS entry_point_INDEXES)
    list(GET entry_point_${i} 0 entry_kind)
    list(GET entry_point_${i} 1 entry)
    list(GET entry_point_${i} 2 presence)
    if(entry_kind STREQUAL list_kind AND presence STREQUAL "Required")
      list(APPEND required ${entry})
    endif()
  endforeach()
  if(NOT required)
    message(FATAL_ERROR "qel_dev_add_plugin(${name}): no required entry point listed in ${QEL_DEV_ENTRY_POINT_LIST}")
  endif()

  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  target_link_libraries(${name} PRIVATE qel_dev::qel_dev qel_dev::sse_math)
  # The static runtime, so the plug-in imports no compiler DLLs; qel_dev::qel_dev adds
  # qel_dev::module_runtime, which makes that runtime give back at unload what it took.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    _qel_dev_clang_runtime(${name})
  else()
    target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++ -static)
  endif()
  # A refused definition of an entry point is reported with the declaration qel_dev expects.
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
    "${CMAKE_COMMAND};-DENTRY_POINT_LIST=${QEL_DEV_ENTRY_POINT_LIST};-P;${_QEL_DEV_PLUGIN_DIR}/QelDevEntryPointHint.cmake;--")
  # A printf-style call whose arguments do not fit the format (a TString passed to %s)
  # fails the build too; an empty format clears a text and stays allowed.
  target_compile_options(${name} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:-Werror=missing-declarations;-Werror=format;-Wno-format-zero-length>"
    # clang's name for a definition without an earlier declaration.
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:Clang>>:-Werror=missing-prototypes>")

  # One reference to each required entry point: a missing one is an undefined symbol.
  set(references "")
  foreach(entry IN LISTS required)
    string(APPEND references "[[gnu::used]] ${entry}Function* const require${entry} = &${entry};\n")
  endforeach()
  set(check_source "${CMAKE_CURRENT_BINARY_DIR}/${name}_plugin/RequiredEntryPoints.cpp")
  file(CONFIGURE OUTPUT "${check_source}" CONTENT
"// Generated by qel_dev_add_plugin: ${name} is ${kind}, so it must define these.
#include \"PluginExports.h\"

namespace {
${references}}  // namespace
")
  target_sources(${name} PRIVATE "${check_source}")

  # The version options as given; an empty value means the same as none.
  set(version_arguments "")
  foreach(option IN LISTS version_options)
    if(ARG_${option})
      list(APPEND version_arguments ${option})
    endif()
  endforeach()
  foreach(key IN LISTS version_values)
    if(NOT "${ARG_${key}}" STREQUAL "")
      list(APPEND version_arguments ${key} "${ARG_${key}}")
    endif()
  endforeach()
  qel_dev_add_version_resource(${name} ${version_arguments})

  if(NOT ARG_NO_CHECK AND QEL_DEV_CHECK_PLUGINS)
    _qel_dev_station_tool_command(station_tool)
    if(station_tool)
      _qel_dev_add_plugin_check(${name} "${station_tool}" "${ARG_CHECK_OPTIONS}" "${ARG_CHECK_DEVICE}"
                                "${ARG_CHECK_TIMEOUT}")
    endif()
  endif()
endfunction()

# <name>_check: check-plugin on the library after each build of it (and of the device
# library it is checked with). It is a target of its own, so a failed check leaves the
# library built; the stamp records a pass.
function(_qel_dev_add_plugin_check name station_tool options device timeout)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}_plugin/check-plugin.passed")
  set(device_argument "")
  if(device)
    if(NOT TARGET ${device})
      message(FATAL_ERROR "qel_dev_add_plugin(${name}): CHECK_DEVICE '${device}' is no target (add the device library first)")
    endif()
    set(device_argument "-DDEVICE=$<TARGET_FILE:${device}>")
  endif()
  # Each value one argument, quoted: the tool's command is a list, the options any text.
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E rm -f "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DSTATION_TOOL=${station_tool}" "-DPLUGIN=$<TARGET_FILE:${name}>"
            "-DREPORT=${CMAKE_CURRENT_BINARY_DIR}/${name}_plugin/check-plugin.txt"
            ${device_argument} "-DOPTIONS=${options}" "-DTIMEOUT=${timeout}"
            -P "${_QEL_DEV_PLUGIN_DIR}/QelDevCheckPlugin.cmake"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${name} ${device} "${_QEL_DEV_PLUGIN_DIR}/QelDevCheckPlugin.cmake"
    COMMENT "Checking ${name} with qelstation check-plugin"
    VERBATIM)
  add_custom_target(${name}_check ALL DEPENDS "${stamp}")
endfunction()
