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


# Every value, as a station engineer writes them, for comparing with the file that
# qelstation rsc set writes (KitTest.cpp holds the same values).
qel_dev_add_resource_file(station_fixture_all_values
  OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/all_values"
  RELEASED_DLL_PATH [[\\server\released share\]]
  FIRMWARE_PATH [[C:\Station\Firm ware\]]
  PROFILE_PATH [[C:\Station\"Profiles"\]]
  CONTROLLER_LIST_FILE [[C:\Station\controllers.txt]]
  REVISION_CHECK_FILE [[C:\Station\Menu\revision.txt]]
  LOCAL_DLL_PATH [[Local\]]
  MENU_PATH [[D:\Menus, old\]])
list(APPEND STATION_FIXTURES station_fixture_all_values)

# Plug-ins with faults that check-plugin must find: bin/station-fixtures/<name>.dll.
add_library(fake_runtime SHARED ${CMAKE_CURRENT_SOURCE_DIR}/checkplugin/FakeRuntime.cpp)
set_target_properties(fake_runtime PROPERTIES PREFIX "" OUTPUT_NAME "libstdc++-6"
  RUNTIME_OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/runtime$<0:>")

# odd_plugin(<name> <definition>... [FOLDER <folder below station-fixtures>] [LIBRARIES lib...]
#            [LINK_OPTIONS option...])
function(odd_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FOLDER" "LIBRARIES;LINK_OPTIONS")
  add_library(${name} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/checkplugin/OddPlugin.cpp)
  set_target_properties(${name} PROPERTIES PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/${ARG_FOLDER}$<0:>")
  target_compile_definitions(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE qel_dev ${ARG_LIBRARIES})
  target_link_options(${name} PRIVATE ${ARG_LINK_OPTIONS})
  qel_dev_add_version_resource(${name} VERSION 1.0.0.0)
  list(APPEND STATION_FIXTURES ${name})
  set(STATION_FIXTURES ${STATION_FIXTURES} PARENT_SCOPE)
endfunction()
odd_plugin(odd_stdcall ODD_STDCALL)
# The same __stdcall functions under their plain names: found, and wrong on every call.
odd_plugin(odd_kill_at ODD_STDCALL LINK_OPTIONS -Wl,--kill-at)
odd_plugin(odd_message_box ODD_MESSAGE_BOX LIBRARIES user32)
odd_plugin(odd_hang_exit ODD_HANG ODD_FAULT_IN="ControllerExit")
odd_plugin(odd_crash ODD_CRASH)
odd_plugin(odd_lookalike ODD_LOOKALIKE)
odd_plugin(odd_crash_id ODD_CRASH ODD_FAULT_IN="ID_Device")
odd_plugin(odd_crash_version ODD_CRASH ODD_FAULT_IN="ControllerVersionInfo")
odd_plugin(odd_throw ODD_THROW)
odd_plugin(odd_throw_device ODD_DEVICE ODD_THROW ODD_FAULT_IN="LibraryInitilize")
odd_plugin(odd_caught ODD_CAUGHT)
odd_plugin(odd_caught_device ODD_DEVICE ODD_CAUGHT ODD_FAULT_IN="LibraryInitilize")
odd_plugin(odd_abort_device ODD_DEVICE ODD_ABORT ODD_FAULT_IN="LibraryInitilize")
odd_plugin(odd_exit ODD_EXIT)
odd_plugin(odd_exit_process ODD_EXIT_PROCESS)
# Each way a plug-in can end its process, with each of the codes a script could mistake.
foreach(code 0 1 2 3 4 5)
  odd_plugin(odd_exit_${code} ODD_EXIT ODD_EXIT_CODE=${code})
endforeach()
odd_plugin(odd_exit_process_0 ODD_EXIT_PROCESS ODD_EXIT_CODE=0)
odd_plugin(odd_terminate_0 ODD_TERMINATE ODD_EXIT_CODE=0)
odd_plugin(odd_hang ODD_HANG)
odd_plugin(odd_abort ODD_ABORT)
odd_plugin(odd_leak ODD_LEAK)
odd_plugin(odd_keep_slot ODD_KEEP_SLOT)
odd_plugin(odd_keep_handle ODD_KEEP_HANDLE)
odd_plugin(odd_keep_thread ODD_KEEP_THREAD)
odd_plugin(odd_keep_memory ODD_KEEP_MEMORY)
odd_plugin(odd_keep_memory_4k ODD_KEEP_MEMORY ODD_KEPT_BYTES=4096)
odd_plugin(odd_out_of_memory ODD_OUT_OF_MEMORY)
odd_plugin(odd_keep_memory_1k ODD_KEEP_MEMORY ODD_KEPT_BYTES=1024)
odd_plugin(odd_keep_memory_256 ODD_KEEP_MEMORY ODD_KEPT_BYTES=256)
# What no plug-in may get past: imitations of the check, faults that something swallows,
# and calls that leave the caller's frame, the floating-point unit or the heap wrong.
odd_plugin(odd_spoof_files ODD_SPOOF_FILES)
odd_plugin(odd_spoof_files_exit ODD_SPOOF_FILES ODD_FAULT_IN="ControllerExit")
odd_plugin(odd_spoof_output ODD_SPOOF_OUTPUT)
odd_plugin(odd_spoof_pipes ODD_SPOOF_PIPES)
odd_plugin(odd_stack_overflow ODD_STACK_OVERFLOW)
odd_plugin(odd_probe_thread ODD_PROBE_THREAD)
odd_plugin(odd_detach_crash ODD_DETACH_CRASH)
odd_plugin(odd_attach_crash ODD_ATTACH_CRASH)
odd_plugin(odd_free_source ODD_FREE_SOURCE)
odd_plugin(odd_free_options ODD_FREE_OPTIONS)
odd_plugin(odd_free_device_options ODD_DEVICE ODD_FREE_OPTIONS ODD_FAULT_IN="LibraryInitilize")
odd_plugin(odd_write_past_options ODD_WRITE_PAST_OPTIONS)
odd_plugin(odd_write_just_past_options ODD_WRITE_PAST_OPTIONS ODD_PAST_BYTES=1)
odd_plugin(odd_write_past_id ODD_WRITE_PAST_ID)
odd_plugin(odd_x87_precision ODD_X87_PRECISION)
odd_plugin(odd_sse_flush ODD_SSE_FLUSH ODD_FAULT_IN="ControllerVersionInfo")
odd_plugin(odd_returns_double ODD_RETURNS_DOUBLE)
odd_plugin(odd_extra_parameters ODD_EXTRA_PARAMETERS)
odd_plugin(odd_id_long ODD_LONG_DEVICE_ENTRY)
odd_plugin(odd_id_self ODD_DEVICE_ENTRY="odd_id_self.dll")
odd_plugin(odd_id_folders ODD_DEVICE_ENTRY="C:/Devices/odd.dll")
odd_plugin(odd_id_no_extension ODD_DEVICE_ENTRY="odd_device")
odd_plugin(odd_id_unfit ODD_DEVICE_ENTRY="odd?.dll")
odd_plugin(odd_close_handles ODD_CLOSE_HANDLES)
odd_plugin(odd_clobber_ebx ODD_CLOBBER_EBX)
# Beside its run-time DLL, where the station fixtures' import check does not look.
odd_plugin(odd_runtime ODD_RUNTIME FOLDER runtime LIBRARIES fake_runtime)
# Beside the vendor DLL it imports, as a plug-in lies in a station's local folder.
add_library(fake_vendor SHARED ${CMAKE_CURRENT_SOURCE_DIR}/checkplugin/FakeVendor.cpp)
set_target_properties(fake_vendor PROPERTIES PREFIX "" OUTPUT_NAME "vendor"
  RUNTIME_OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/vendor$<0:>")
odd_plugin(odd_vendor ODD_VENDOR FOLDER vendor LIBRARIES fake_vendor)
# The universal C runtime, which Windows 10 and later ship.
odd_plugin(odd_ucrt ODD_UCRT LIBRARIES ucrtbase)
# A function of qel_dev.dll that no version exports so far, through an import library of
# its own as a later kit would give it.
set(future_def "${CMAKE_CURRENT_BINARY_DIR}/future_qel_dev.def")
set(future_imports "${CMAKE_CURRENT_BINARY_DIR}/libfuture_qel_dev.a")
file(WRITE "${future_def}" "LIBRARY qel_dev.dll\nEXPORTS\n    _ZN7TString7ReserveEj\n")
add_custom_command(OUTPUT "${future_imports}"
  COMMAND "${QEL_DLLTOOL}" --input-def "${future_def}" --dllname qel_dev.dll --output-lib "${future_imports}"
  DEPENDS "${future_def}" VERBATIM)
add_custom_target(future_qel_dev_imports DEPENDS "${future_imports}")
odd_plugin(odd_future ODD_FUTURE LIBRARIES "${future_imports}")
add_dependencies(odd_future future_qel_dev_imports)

# A line's releases: acme.dll (a controller of 2 MiB, slow enough to copy that a station
# reading a half-written copy would show it) and device.dll (the device library it names),
# each in versions 1.0.0.0 and 1.1.0.0, in bin/station-fixtures/release-<version>/.
foreach(version 1.0.0.0 1.1.0.0)
  foreach(library acme device)
    set(target release_fixture_${library}_${version})
    string(REPLACE "." "_" target "${target}")
    add_library(${target} SHARED ${PROJECT_SOURCE_DIR}/tests/qel_dev/plugins/FixturePlugin.cpp)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${library}
      RUNTIME_OUTPUT_DIRECTORY "${STATION_FIXTURE_ROOT}/release-${version}$<0:>")
    if(library STREQUAL "acme")
      target_compile_definitions(${target} PRIVATE FIXTURE_BALLAST_MIB=2)
    endif()
    target_link_libraries(${target} PRIVATE qel_dev test_support_headers)
    qel_dev_add_version_resource(${target} VERSION ${version})
    list(APPEND STATION_FIXTURES ${target})
  endforeach()
endforeach()
