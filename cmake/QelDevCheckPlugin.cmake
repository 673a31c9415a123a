# Runs `qelstation check-plugin` on a freshly built plug-in, for qel_dev_add_plugin's
# check target:
#   cmake -DSTATION_TOOL=<command;...> -DPLUGIN=<file> -DREPORT=<file> [-DDEVICE=<file>]
#         [-DOPTIONS=<text>] [-DTIMEOUT=<seconds>] -P QelDevCheckPlugin.cmake
# The tool exits with 1 both for a failed check and for a pass with warnings (a
# pre-release or private build is one), so the verdict line decides: the build fails
# unless the check passed. The library stays where it is, to be examined.
#
# The tool's output goes to the file REPORT, never to a pipe of the build's: under Wine
# the first program of a server starts Wine's services, which inherit the program's
# output and would hold a pipe open after the check ended, so the build would wait on
# them for good. With a file the check ends when the tool ends; REPORT is shown after.
cmake_minimum_required(VERSION 3.25)
set(device_arguments "")
if(DEVICE)
  set(device_arguments --device "${DEVICE}")
endif()
if(NOT TIMEOUT)
  set(TIMEOUT 30)
endif()
# The options quoted: they are one argument, whatever they hold.
execute_process(COMMAND ${STATION_TOOL} check-plugin "${PLUGIN}" --options "${OPTIONS}" --timeout "${TIMEOUT}"
                        ${device_arguments}
  RESULT_VARIABLE result OUTPUT_FILE "${REPORT}" ERROR_FILE "${REPORT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${REPORT}")
file(READ "${REPORT}" output)
if(result EQUAL 0)
  return()
endif()
if(result EQUAL 1 AND output MATCHES "(^|\n)verdict: PASS with [0-9]+ warnings?\r?\n")
  return()
endif()
message(FATAL_ERROR "qelstation check-plugin did not pass ${PLUGIN} (exit status ${result}); "
                    "the library is left in place to be examined, and what the check said in ${REPORT}")
