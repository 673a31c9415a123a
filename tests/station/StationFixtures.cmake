# What the tool's tests need beyond the plug-in tests' fixtures (whose relative station
# configuration they share), in bin/station-fixtures/.
set(STATION_FIXTURE_ROOT "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/station-fixtures")
set(STATION_FIXTURES station_fixture_no_backslash)

# A folder value that lacks its final backslash; relative like the plug-in tests' station.
qel_dev_add_resource_file(station_fixture_no_backslash
  OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/no_backslash"
  RELEASED_DLL_PATH [[Released\]]
  FIRMWARE_PATH [[Firmware]]
  PROFILE_PATH [[Profiles\]]
  CONTROLLER_LIST_FILE [[controllers.txt]]
  REVISION_CHECK_FILE [[Menu\revision.txt]]
  LOCAL_DLL_PATH [[Local\]])



# Plug-ins with faults that check-plugin must find: bin/station-fixtures/<name>.dll.
add_library(fake_runtime SHARED ${CMAKE_CURRENT_SOURCE_DIR}/FakeRuntime.cpp)
set_target_properties(fake_runtime PROPERTIES PREFIX "" OUTPUT_NAME "libstdc++-6"
  RUNTIME_OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/runtime$<0:>")

# odd_plugin(<name> <definition> [FOLDER <folder below station-fixtures>] [LIBRARIES lib...])
function(odd_plugin name definition)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "FOLDER" "LIBRARIES")
  add_library(${name} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/OddPlugin.cpp)
  set_target_properties(${name} PROPERTIES PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/${ARG_FOLDER}$<0:>")
  target_compile_definitions(${name} PRIVATE ${definition})
  target_link_libraries(${name} PRIVATE qel_dev ${ARG_LIBRARIES})
  qel_dev_add_version_resource(${name} VERSION 1.0.0.0)
  list(APPEND STATION_FIXTURES ${name})
  set(STATION_FIXTURES ${STATION_FIXTURES} PARENT_SCOPE)
endfunction()
odd_plugin(odd_stdcall ODD_STDCALL)
odd_plugin(odd_message_box ODD_MESSAGE_BOX LIBRARIES user32)
odd_plugin(odd_crash ODD_CRASH)
odd_plugin(odd_leak ODD_LEAK)
# Beside its run-time DLL, where the station fixtures' import check does not look.
odd_plugin(odd_runtime ODD_RUNTIME FOLDER runtime LIBRARIES fake_runtime)
