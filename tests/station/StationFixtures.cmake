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
set(ODD_PLUGIN_DIR "${STATION_FIXTURE_ROOT}")
add_library(fake_runtime SHARED ${CMAKE_CURRENT_SOURCE_DIR}/FakeRuntime.cpp)
set_target_properties(fake_runtime PROPERTIES PREFIX "" OUTPUT_NAME "libstdc++-6"
  RUNTIME_OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/runtime$<0:>")

function(odd_plugin name definition)
  add_library(${name} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/OddPlugin.cpp)
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY "${ODD_PLUGIN_DIR}$<0:>")
  target_compile_definitions(${name} PRIVATE ${definition})
  target_link_libraries(${name} PRIVATE qel_dev ${ARGN})
  qel_dev_add_version_resource(${name} VERSION 1.0.0.0)
  list(APPEND STATION_FIXTURES ${name})
  set(STATION_FIXTURES ${STATION_FIXTURES} PARENT_SCOPE)
endfunction()
odd_plugin(odd_stdcall ODD_STDCALL)
odd_plugin(odd_message_box ODD_MESSAGE_BOX user32)
odd_plugin(odd_crash ODD_CRASH)
odd_plugin(odd_leak ODD_LEAK)
odd_plugin(odd_runtime ODD_RUNTIME fake_runtime)
