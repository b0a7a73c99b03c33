# The Microsoft-ABI build (preset msvc, toolchain cmake/clang-cl-i686.cmake):
# the plug-in and a host in the host compiler's ABI, linked with lld-link
# against msvcrt.dll and Windows' own DLLs only.

# No libraries of CMake's choosing: each module names what it links.
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")

# CMake's own defaults for this compiler turn exceptions and run-time type
# information on; the toolchain file's flags keep them off.
string(REGEX REPLACE "/EHsc|/GR( |$)" " " CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")

# The project's warnings in clang-cl's words.
target_compile_options(sombril_warnings INTERFACE /W3 $<$<BOOL:${SOMBRIL_WERROR}>:/WX>)

# The start-up pieces of every module (cmake/msvc/startup.cpp), and the
# import libraries of ntdll's helpers and of what mingw-w64's msvcrt import
# library leaves out, made from their lists.
add_library(sombril_startup STATIC ${CMAKE_CURRENT_LIST_DIR}/msvc/startup.cpp ${CMAKE_CURRENT_LIST_DIR}/msvc/startup_exe.cpp)
target_link_libraries(sombril_startup PRIVATE sombril_warnings)
set(dll_imports)
foreach(list ntdll-helpers msvcrt-extras)
  set(def ${CMAKE_CURRENT_LIST_DIR}/msvc/${list}.def)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${list}.lib
    COMMAND ${SOMBRIL_LLVM_DLLTOOL} -m i386 -d ${def} -l ${CMAKE_BINARY_DIR}/${list}.lib
    DEPENDS ${def}
    COMMENT "Import library ${list}.lib" VERBATIM)
  list(APPEND dll_imports ${CMAKE_BINARY_DIR}/${list}.lib)
endforeach()
add_custom_target(sombril_dll_imports DEPENDS ${dll_imports})

# What every module of this build links: the start-up pieces, msvcrt.dll
# (where a name is in both, the first library given wins: msvcrt's own
# functions before mingw-w64's static helpers under its headers), kernel32.
add_library(sombril_crt INTERFACE)
add_dependencies(sombril_crt sombril_dll_imports)
target_link_libraries(sombril_crt INTERFACE sombril_startup ${dll_imports}
  ${SOMBRIL_MINGW_LIB}/libmsvcrt.a ${SOMBRIL_MINGW_LIB}/libmingwex.a ${SOMBRIL_MINGW_GCC_LIB}/libgcc.a
  ${SOMBRIL_MINGW_LIB}/libkernel32.a)

# What the host's side (core.dll and the tests' programs) needs of a C++
# library beyond its headers; the plug-in needs none of it.
add_library(sombril_cxx_support STATIC ${CMAKE_CURRENT_LIST_DIR}/msvc/host_support.cpp)
target_link_libraries(sombril_cxx_support PRIVATE sombril_warnings)

# The Win32 user interface: the real one, Windows' import libraries.
add_library(sombril_win32 INTERFACE)
target_link_libraries(sombril_win32 INTERFACE sombril_host_api
  ${SOMBRIL_MINGW_LIB}/libuser32.a ${SOMBRIL_MINGW_LIB}/libgdi32.a
  ${SOMBRIL_MINGW_LIB}/libcomctl32.a ${SOMBRIL_MINGW_LIB}/libcomdlg32.a)

# sombril_msvc_module(TARGET): a DLL or a console program of this build,
# entered through the start-up file's entry.
function(sombril_msvc_module target)
  target_link_libraries(${target} PRIVATE sombril_crt)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE /entry:SombrilExeStartup /subsystem:console)
  else()
    target_link_options(${target} PRIVATE /entry:SombrilDllStartup)
  endif()
endfunction()
