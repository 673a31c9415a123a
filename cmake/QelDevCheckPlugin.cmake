# Runs `qelstation check-plugin` on a freshly built plug-in, for qel_dev_add_plugin's
# post-build step:
#   cmake -DSTATION_TOOL=<command;...> -DPLUGIN=<file> -P QelDevCheckPlugin.cmake
# The tool exits with 1 both for a failed check and for a pass with warnings (a
# pre-release or private build is one), so the verdict line decides: the build fails
# unless the check passed.
execute_process(COMMAND ${STATION_TOOL} check-plugin "${PLUGIN}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE)
if(result EQUAL 0)
  return()
endif()
if(result EQUAL 1 AND output MATCHES "(^|\n)verdict: PASS with [0-9]+ warnings?\r?\n")
  return()
endif()
message(FATAL_ERROR "qelstation check-plugin did not pass ${PLUGIN} (exit status ${result})")
