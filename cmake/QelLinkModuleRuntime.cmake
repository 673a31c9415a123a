# qel_link_module_runtime(<directory>): links qel_module_runtime into every DLL defined in
# the directory and below it, so that none of them keeps its static runtime's TLS slot,
# thread-local blocks or semaphores after it is unloaded. Call it once all targets exist.
# MODULE libraries here are resource-only files (qel_dev_add_resource_file): no runtime.
function(qel_link_module_runtime directory)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      target_link_libraries(${target} PRIVATE qel_module_runtime)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    qel_link_module_runtime("${subdirectory}")
  endforeach()
endfunction()
