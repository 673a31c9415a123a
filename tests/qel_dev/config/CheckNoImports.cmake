# cmake -DOBJDUMP=<objdump> -DMODULES=<file;...> -P CheckNoImports.cmake
# A configuration module must load without pulling in any library, so it may hold no
# import descriptor (objdump names each imported DLL as "DLL Name: ...").
foreach(module IN LISTS MODULES)
  execute_process(COMMAND "${OBJDUMP}" -p "${module}" OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump could not read ${module}")
  endif()
  if(NOT headers MATCHES "Resource Directory")
    message(FATAL_ERROR "${module} holds no resources")
  endif()
  if(headers MATCHES "DLL Name:")
    message(FATAL_ERROR "${module} imports a library:\n${headers}")
  endif()
  if(NOT headers MATCHES "AddressOfEntryPoint[ \t]+00000000")
    message(FATAL_ERROR "${module} has an entry point")
  endif()
  message(STATUS "${module}: resources only, no imports, no entry point")
endforeach()
