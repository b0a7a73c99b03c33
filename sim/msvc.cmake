# The stand-in host of the Microsoft-ABI build: its boundary (host_boundary,
# the same sources as the other builds'), the script's queue of answers and
# the answering of a library's modal calls through its imports, as core.dll.
# The plug-in imports each name from the library that host/ marks it with; geom.dll, maxutil.dll and bmm.dll forward theirs to core.dll,
# and the import libraries the plug-in links (hostlibs/) list only the names
# of host/. The tests' programs link core.dll itself.
add_library(sombril_core SHARED
  ${host_boundary}
  win32/script.cpp
  win32/script_files_win32.cpp
  realwin32/imports.cpp
  realwin32/modal.cpp)
set_target_properties(sombril_core PROPERTIES OUTPUT_NAME core)
target_compile_definitions(sombril_core PRIVATE SOMBRIL_BUILDING_HOST)
target_link_libraries(sombril_core PUBLIC sombril_host_api sombril_win32 PRIVATE sombril_cxx_support sombril_warnings)
sombril_msvc_module(sombril_core)

# The linker wants an object even for a library of forwarders alone.
add_library(sombril_forwarder_object OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/msvc_forwarder.cpp)

set(hostlibs ${CMAKE_BINARY_DIR}/hostlibs)
set(bin ${CMAKE_BINARY_DIR}/bin)
set(libs)
set(forward_commands)
foreach(lib geom maxutil bmm)
  list(APPEND libs ${hostlibs}/${lib}.lib)
  list(APPEND forward_commands
    COMMAND ${SOMBRIL_LLD_LINK} /dll /noentry /nodefaultlib /machine:x86 /def:${hostlibs}/${lib}-forward.def
            /out:${bin}/${lib}.dll /implib:${hostlibs}/${lib}.lib $<TARGET_OBJECTS:sombril_forwarder_object>)
endforeach()
file(GLOB host_headers ${PROJECT_SOURCE_DIR}/host/*.h)
add_custom_command(
  OUTPUT ${hostlibs}/core.lib ${libs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${hostlibs}
  COMMAND ${CMAKE_COMMAND} -DNM=${SOMBRIL_LLVM_NM} -DIMPLIB=$<TARGET_LINKER_FILE:sombril_core>
          -DHEADERS=${PROJECT_SOURCE_DIR}/host -DOUT=${hostlibs}
          -P ${PROJECT_SOURCE_DIR}/cmake/msvc/split-imports.cmake
  COMMAND ${SOMBRIL_LLVM_DLLTOOL} -m i386 -d ${hostlibs}/core.def -l ${hostlibs}/core.lib
  ${forward_commands}
  DEPENDS sombril_core sombril_forwarder_object ${PROJECT_SOURCE_DIR}/cmake/msvc/split-imports.cmake ${host_headers}
  COMMENT "The host's four libraries as the plug-in imports them"
  VERBATIM)
add_custom_target(sombril_hostlibs DEPENDS ${hostlibs}/core.lib ${libs})

# What the plug-in links as its host.
add_library(sombril_host INTERFACE)
add_dependencies(sombril_host sombril_hostlibs)
target_link_libraries(sombril_host INTERFACE sombril_host_api ${hostlibs}/core.lib ${libs})
