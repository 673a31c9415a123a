# Configuration files for the resource-file tests, each built into its own folder:
# bin/config-fixtures/<name>/qel_dev.rsc. The tests copy them into station folders.
set(CONFIG_FIXTURE_ROOT "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/config-fixtures")
# Values go to the function one by one: a value that ends in a backslash cannot travel
# through a CMake list (the backslash would escape the list separator).
set(CONFIG_FIXTURES all_keys no_optional empty_required missing_two long_value
    local_relative local_backslash local_network local_drive local_colon_inside)
list(TRANSFORM CONFIG_FIXTURES PREPEND config_fixture_)

# Every key; quotes and backslashes at both ends test the script's escaping.
qel_dev_add_resource_file(config_fixture_all_keys
  OUTPUT_DIRECTORY "${CONFIG_FIXTURE_ROOT}/all_keys"
  RELEASED_DLL_PATH [[\\station-server\released "all keys"\]]
  FIRMWARE_PATH [[C:\Station\Firmware\]]
  PROFILE_PATH [[C:\Station\Profiles\]]
  CONTROLLER_LIST_FILE [[C:\Station\Controllers.txt]]
  REVISION_CHECK_FILE [[C:\Station\Revision\Check.txt]]
  LOCAL_DLL_PATH [[LocalDlls\]]
  MENU_PATH [[C:\Station\Menus\]])

# The five required keys only: the optional ones take their fallbacks.
qel_dev_add_resource_file(config_fixture_no_optional
  OUTPUT_DIRECTORY "${CONFIG_FIXTURE_ROOT}/no_optional"
  RELEASED_DLL_PATH [[C:\NoOptional\Released\]]
  FIRMWARE_PATH [[C:\NoOptional\Firmware\]]
  PROFILE_PATH [[C:\NoOptional\Profiles\]]
  CONTROLLER_LIST_FILE [[C:\NoOptional\Controllers.txt]]
  REVISION_CHECK_FILE [[C:\NoOptional\Revision\Check.txt]])

# PROFILE_PATH given empty; the keys after it are still read.
qel_dev_add_resource_file(config_fixture_empty_required
  OUTPUT_DIRECTORY "${CONFIG_FIXTURE_ROOT}/empty_required"
  RELEASED_DLL_PATH [[C:\EmptyRequired\Released\]]
  FIRMWARE_PATH [[C:\EmptyRequired\Firmware\]]
  PROFILE_PATH ""
  CONTROLLER_LIST_FILE [[C:\EmptyRequired\Controllers.txt]]
  REVISION_CHECK_FILE [[C:\EmptyRequired\Revision\Check.txt]]
  LOCAL_DLL_PATH [[LocalDlls\]])

qel_dev_add_resource_file(config_fixture_missing_two
  OUTPUT_DIRECTORY "${CONFIG_FIXTURE_ROOT}/missing_two"
  RELEASED_DLL_PATH [[C:\MissingTwo\Released\]]
  CONTROLLER_LIST_FILE [[C:\MissingTwo\Controllers.txt]]
  REVISION_CHECK_FILE [[C:\MissingTwo\Revision\Check.txt]]
  LOCAL_DLL_PATH [[LocalDlls\]]
  MENU_PATH [[C:\MissingTwo\Menus\]])

# 300 characters: "C:\" and the digits 0 to 9 over and over.
string(REPEAT "0123456789" 30 digits)
string(SUBSTRING "C:\\${digits}" 0 300 long_value)
qel_dev_add_resource_file(config_fixture_long_value
  OUTPUT_DIRECTORY "${CONFIG_FIXTURE_ROOT}/long_value"
  RELEASED_DLL_PATH "${long_value}"
  FIRMWARE_PATH [[C:\Long\Firmware\]]
  PROFILE_PATH [[C:\Long\Profiles\]]
  CONTROLLER_LIST_FILE [[C:\Long\Controllers.txt]]
  REVISION_CHECK_FILE [[C:\Long\Revision\Check.txt]])

# Local DLL folders of each form, with the required keys.
function(local_folder_fixture form value)
  qel_dev_add_resource_file(config_fixture_local_${form}
   
  OUTPUT_DIRECTORY "${CONFIG_FIXTURE_ROOT}/local_${form}"
    RELEASED_DLL_PATH [[C:\Local\Released\]]
    FIRMWARE_PATH [[C:\Local\Firmware\]]
    PROFILE_PATH [[C:\Local\Profiles\]]
    CONTROLLER_LIST_FILE [[C:\Local\Controllers.txt]]
    REVISION_CHECK_FILE [[C:\Local\Revision\Check.txt]]
    LOCAL_DLL_PATH "${value}")
endfunction()
local_folder_fixture(relative [[Local\Dlls\]])
local_folder_fixture(backslash [[\LocalDlls\]])
local_folder_fixture(network [[\\station-server\dlls\]])
local_folder_fixture(drive [[Q:\LocalDlls\]])
# A colon anywhere, not only after a drive letter, makes the value count as not relative.
local_folder_fixture(colon_inside [[Dlls\Cfg:1\]])

# A file of that name that is no module.
file(CONFIGURE OUTPUT "${CONFIG_FIXTURE_ROOT}/not_module/qel_dev.rsc"
     CONTENT "RELEASED_DLL_PATH=C:\\Station\\\n")

# A file of that name that holds code besides the strings (not counted among the fixtures
# above, which must import nothing). Its entry point leaves a mark when it runs.
add_library(config_fixture_with_code MODULE CodeModule.cpp CodeModule.rc)
set_target_properties(config_fixture_with_code PROPERTIES
  PREFIX "" OUTPUT_NAME qel_dev SUFFIX ".rsc"
  LIBRARY_OUTPUT_DIRECTORY "${CONFIG_FIXTURE_ROOT}/with_code$<0:>")
