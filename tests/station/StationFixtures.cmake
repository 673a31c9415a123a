# Configuration files for the tool's tests, each in its own folder:
# bin/station-fixtures/<name>/qel_dev.rsc. Their paths are relative, so they name folders
# of whatever station folder a test copies them into and runs the tool from.
set(STATION_FIXTURE_ROOT "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/station-fixtures")

qel_dev_add_resource_file(station_fixture_relative
  OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/relative"
  RELEASED_DLL_PATH [[Released\]]
  FIRMWARE_PATH [[Firmware\]]
  PROFILE_PATH [[Profiles\]]
  CONTROLLER_LIST_FILE [[controllers.txt]]
  REVISION_CHECK_FILE [[Menu\revision.txt]]
  LOCAL_DLL_PATH [[Local\]])

# A folder value that lacks its final backslash.
qel_dev_add_resource_file(station_fixture_no_backslash
  OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/no_backslash"
  RELEASED_DLL_PATH [[Released\]]
  FIRMWARE_PATH [[Firmware]]
  PROFILE_PATH [[Profiles\]]
  CONTROLLER_LIST_FILE [[controllers.txt]]
  REVISION_CHECK_FILE [[Menu\revision.txt]]
  LOCAL_DLL_PATH [[Local\]])

set(STATION_FIXTURES station_fixture_relative station_fixture_no_backslash)
