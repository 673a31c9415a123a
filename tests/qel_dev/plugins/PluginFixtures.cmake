# The plug-ins of the plug-in tests, each bin/plugin-fixtures/<name>.dll, all built from
# FixturePlugin.cpp; the tests copy them into station folders under the names they need.
set(PLUGIN_FIXTURE_DIR "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/plugin-fixtures")
set(PLUGIN_FIXTURES "")

# plugin_fixture(<name> [DEFINITIONS def...] [NO_VERSION] [<qel_dev_add_version_resource
# arguments>]): <name>.dll, made by the target plugin_fixture_<name>; without version
# arguments the module is version 1.0.0.0.
function(plugin_fixture name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "NO_VERSION" "" "DEFINITIONS")
  set(target plugin_fixture_${name})
  add_library(${target} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/FixturePlugin.cpp)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY "${PLUGIN_FIXTURE_DIR}$<0:>")
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  target_link_libraries(${target} PRIVATE qel_dev test_support_headers)
  if(NOT ARG_NO_VERSION)
    set(version_arguments ${ARG_UNPARSED_ARGUMENTS})
    if(NOT version_arguments)
      set(version_arguments VERSION 1.0.0.0)
    endif()
    qel_dev_add_version_resource(${target} ${version_arguments})
  endif()
  set(PLUGIN_FIXTURES ${PLUGIN_FIXTURES} ${target} PARENT_SCOPE)
endfunction()

# Behaviour variants.
plugin_fixture(plain)
plugin_fixture(no_verify DEFINITIONS FIXTURE_NO_VERIFY)
plugin_fixture(verify_fails DEFINITIONS FIXTURE_VERIFY_FAILS)
plugin_fixture(no_object_pointer DEFINITIONS FIXTURE_NO_OBJECT_POINTER)
plugin_fixture(object_pointer DEFINITIONS FIXTURE_OBJECT_POINTER)
plugin_fixture(no_exit DEFINITIONS FIXTURE_NO_EXIT)
plugin_fixture(id_device_fails DEFINITIONS FIXTURE_ID_DEVICE_FAILS)
plugin_fixture(no_initialize DEFINITIONS FIXTURE_NO_INITIALIZE)
plugin_fixture(initialize_fails DEFINITIONS FIXTURE_INITIALIZE_FAILS)
plugin_fixture(report_lock DEFINITIONS FIXTURE_REPORT_LOCK)
plugin_fixture(large DEFINITIONS FIXTURE_BALLAST_MIB=2)
plugin_fixture(large_v2 VERSION 1.0.0.1 DEFINITIONS FIXTURE_BALLAST_MIB=2)
plugin_fixture(reenters DEFINITIONS FIXTURE_REENTERS)

# A vendor's DLL that a plug-in imports; it lives in a folder of its own, found by no
# search but the one that starts beside the plug-in.
add_library(fixture_vendor SHARED ${CMAKE_CURRENT_SOURCE_DIR}/FixtureVendor.cpp)
set_target_properties(fixture_vendor PROPERTIES PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY "${PLUGIN_FIXTURE_DIR}/vendor$<0:>")
plugin_fixture(with_vendor DEFINITIONS FIXTURE_VENDOR_DLL)
target_link_libraries(plugin_fixture_with_vendor PRIVATE fixture_vendor)
list(APPEND PLUGIN_FIXTURES fixture_vendor)

# Version variants.
plugin_fixture(v1001 VERSION 1.0.0.1)
plugin_fixture(v1001_pre VERSION 1.0.0.1 PRE_RELEASE)
plugin_fixture(pre VERSION 1.0.0.0 PRE_RELEASE)
plugin_fixture(private VERSION 1.0.0.0 PRIVATE_BUILD "Bench 4")
plugin_fixture(special VERSION 1.0.0.0 SPECIAL_BUILD "Customer X")
plugin_fixture(private_special VERSION 1.0.0.0 PRIVATE_BUILD "Bench 4" SPECIAL_BUILD "Customer X")
plugin_fixture(pre_special VERSION 2.0.0.0 PRODUCT_VERSION 2.1.0.0 PRE_RELEASE
               SPECIAL_BUILD "  Customer X  " ORIGINAL_FILENAME "qel_dev.dll")
plugin_fixture(german VERSION 1.0.0.0 LANGUAGE 0407 CODEPAGE 04B0)
plugin_fixture(unversioned NO_VERSION)

# A file that is no module; the tests copy it in under a module's name. (Its own name
# keeps it out of the folder's import check.)
file(CONFIGURE OUTPUT "${PLUGIN_FIXTURE_DIR}/not_module.dat" CONTENT "not a module\n")

# The station's configuration: every folder relative to the station folder, where the
# probe runs (the local folder relative to the executable, the others to the working
# directory).
qel_dev_add_resource_file(plugin_station_config
  OUTPUT_DIRECTORY "${PLUGIN_FIXTURE_DIR}/station"
  RELEASED_DLL_PATH [[Released\]]
  FIRMWARE_PATH [[Firmware\]]
  PROFILE_PATH [[Profiles\]]
  CONTROLLER_LIST_FILE [[controllers.txt]]
  REVISION_CHECK_FILE [[Menu\revision.txt]]
  LOCAL_DLL_PATH [[Local\]])

# Stations whose controller list file is a device: one without end, one that blocks a read.
foreach(device zero urandom)
  qel_dev_add_resource_file(plugin_station_${device}_list
    OUTPUT_DIRECTORY "${PLUGIN_FIXTURE_DIR}/station-${device}-list"
    RELEASED_DLL_PATH [[Released\]]
    FIRMWARE_PATH [[Firmware\]]
    PROFILE_PATH [[Profiles\]]
    CONTROLLER_LIST_FILE "Z:\\dev\\${device}"
    REVISION_CHECK_FILE [[Menu\revision.txt]]
    LOCAL_DLL_PATH [[Local\]])
  list(APPEND PLUGIN_FIXTURES plugin_station_${device}_list)
endforeach()
