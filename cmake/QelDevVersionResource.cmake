# qel_dev_add_version_resource: gives a module a Windows version resource.
#
#   qel_dev_add_version_resource(<target> VERSION <a.b.c.d>
#     [PRODUCT_VERSION <a.b.c.d>]    # default: VERSION
#     [PRE_RELEASE]                  # file flag 2
#     [PRIVATE_BUILD <text>]         # file flag 8 and the "PrivateBuild" string
#     [SPECIAL_BUILD <text>]         # file flag 32 and the "SpecialBuild" string
#     [ORIGINAL_FILENAME <name>]     # default: the target's file name
#     [INTERNAL_NAME <name>]         # default: the target's file name without extension
#     [DESCRIPTION <text>]           # "FileDescription"
#     [LANGUAGE <hex> CODEPAGE <hex>])  # the string table's; default 0409 and 04B0
#
# The resource holds the fixed file and product versions, the file flags that match what
# was given, one string table ("FileVersion" and "ProductVersion" as "a, b, c, d",
# "OriginalFilename", "InternalName", "PrivateBuild", "SpecialBuild", "FileDescription")
# and the translation entry naming the same language and code page. qel_dev compares the
# fixed file version and reads the strings of the 0409/04B0 table. The calling project
# must enable the RC language (enable_language(RC)).
#
# Example:
#   qel_dev_add_version_resource(my_controller VERSION 1.2.0.0 DESCRIPTION "My controller")
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/QelDevResourceFile.cmake)

# "a.b.c.d" as the resource's "a,b,c,d" and the string "a, b, c, d".
function(_qel_dev_version_parts version numbers_out text_out)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "qel_dev_add_version_resource: '${version}' is not a.b.c.d")
  endif()
  foreach(part IN ITEMS ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
    if(part GREATER 65535)
      message(FATAL_ERROR "qel_dev_add_version_resource: '${version}' has a part above 65535")
    endif()
  endforeach()
  set(${numbers_out} "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},${CMAKE_MATCH_4}" PARENT_SCOPE)
  set(${text_out} "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}" PARENT_SCOPE)
endfunction()

# The keywords of qel_dev_add_version_resource, for functions that pass them on.
function(_qel_dev_version_keywords options_out values_out)
  set(${options_out} PRE_RELEASE PARENT_SCOPE)
  set(${values_out} VERSION PRODUCT_VERSION PRIVATE_BUILD SPECIAL_BUILD ORIGINAL_FILENAME
                    INTERNAL_NAME DESCRIPTION LANGUAGE CODEPAGE PARENT_SCOPE)
endfunction()

function(qel_dev_add_version_resource target)
  _qel_dev_version_keywords(options values)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "${options}" "${values}" "")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qel_dev_add_version_resource: unknown arguments '${ARG_UNPARSED_ARGUMENTS}'")
  endif()
  if(NOT ARG_VERSION)
    message(FATAL_ERROR "qel_dev_add_version_resource(${target}): VERSION is required")
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if(NOT "RC" IN_LIST languages)
    message(FATAL_ERROR "qel_dev_add_version_resource: enable the RC language first (enable_language(RC))")
  endif()
  if(NOT ARG_PRODUCT_VERSION)
    set(ARG_PRODUCT_VERSION "${ARG_VERSION}")
  endif()
  if(NOT DEFINED ARG_LANGUAGE)
    set(ARG_LANGUAGE 0409)
  endif()
  if(NOT DEFINED ARG_CODEPAGE)
    set(ARG_CODEPAGE 04B0)
  endif()
  if(NOT ARG_LANGUAGE MATCHES "^[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$" OR
     NOT ARG_CODEPAGE MATCHES "^[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$")
    message(FATAL_ERROR "qel_dev_add_version_resource: LANGUAGE and CODEPAGE are four hex digits")
  endif()
  if(NOT DEFINED ARG_ORIGINAL_FILENAME)
    set(ARG_ORIGINAL_FILENAME "$<TARGET_FILE_NAME:${target}>")
  endif()
  if(NOT DEFINED ARG_INTERNAL_NAME)
    set(ARG_INTERNAL_NAME "$<TARGET_FILE_BASE_NAME:${target}>")
  endif()

  _qel_dev_version_parts("${ARG_VERSION}" file_numbers file_text)
  _qel_dev_version_parts("${ARG_PRODUCT_VERSION}" product_numbers product_text)
  set(flags 0)
  if(ARG_PRE_RELEASE)
    math(EXPR flags "${flags} | 2")
  endif()
  if(NOT "${ARG_PRIVATE_BUILD}" STREQUAL "")
    math(EXPR flags "${flags} | 8")
  endif()
  if(NOT "${ARG_SPECIAL_BUILD}" STREQUAL "")
    math(EXPR flags "${flags} | 32")
  endif()
  math(EXPR flags "${flags}" OUTPUT_FORMAT HEXADECIMAL)

  set(strings "")
  foreach(pair IN ITEMS "FileVersion=file_text" "ProductVersion=product_text"
                        "OriginalFilename=ARG_ORIGINAL_FILENAME" "InternalName=ARG_INTERNAL_NAME"
                        "PrivateBuild=ARG_PRIVATE_BUILD" "SpecialBuild=ARG_SPECIAL_BUILD"
                        "FileDescription=ARG_DESCRIPTION")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 key)
    list(GET pair 1 variable)
    _qel_dev_rc_string_literal("${${variable}}" literal)
    string(APPEND strings "      VALUE \"${key}\", ${literal}\n")
  endforeach()

  # VS_FF_* flags are within 0x3F; file type 1 is an application, 2 a dynamic library.
  set(script "// Generated by qel_dev_add_version_resource for ${target}.
1 VERSIONINFO
FILEVERSION ${file_numbers}
PRODUCTVERSION ${product_numbers}
FILEFLAGSMASK 0x3F
FILEFLAGS ${flags}
FILEOS 0x40004
FILETYPE $<IF:$<STREQUAL:$<TARGET_PROPERTY:${target},TYPE>,EXECUTABLE>,0x1,0x2>
FILESUBTYPE 0x0
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"${ARG_LANGUAGE}${ARG_CODEPAGE}\"
    BEGIN
${strings}    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x${ARG_LANGUAGE}, 0x${ARG_CODEPAGE}
  END
END
")
  set(rc_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_version/version.rc")
  file(GENERATE OUTPUT "${rc_file}" CONTENT "${script}")
  target_sources(${target} PRIVATE "${rc_file}")
endfunction()
