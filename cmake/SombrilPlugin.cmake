# sombril_plugin_objects(TARGET): an object library of the plug-in's code,
# linked into tov_sombril, which links what the objects need (so the objects
# take only the include root from here). In the native build only the entry points
# marked PLUGIN_EXPORT are seen from outside the library, so the objects are
# compiled with hidden symbols; the windows build exports what the .def lists.
function(sombril_plugin_objects target)
  # Built against the host's SDK, "host/..." are its forwarding headers.
  if(SOMBRIL_HOST_FORWARD)
    target_include_directories(${target} BEFORE PRIVATE ${SOMBRIL_HOST_FORWARD})
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE sombril_warnings)
  if(NOT WIN32)
    target_compile_options(${target} PRIVATE -fvisibility=hidden)
  endif()
endfunction()
