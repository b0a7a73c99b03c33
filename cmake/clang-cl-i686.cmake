# Cross-build for 32-bit Windows in the Microsoft C++ ABI (the host's
# compiler's: its name mangling, vtable layout and calling rules), with
# Debian's clang-cl and lld-link. The C runtime is msvcrt.dll, reached
# through mingw-w64's import libraries and headers; there is no C++ runtime:
# the start-up pieces it would give are cmake/msvc/startup.cpp. Programs run
# under Wine (cmake/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(missing)
foreach(tool clang-cl lld-link llvm-lib llvm-dlltool llvm-nm llvm-readobj)
  string(TOUPPER "SOMBRIL_${tool}" var)
  string(REPLACE "-" "_" var "${var}")
  find_program(${var} NAMES ${tool}-14 ${tool})
  if(NOT ${var})
    list(APPEND missing ${tool})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "The msvc build needs ${missing} (Debian's clang-14, clang-tools-14, "
                      "lld-14 and llvm-14; bash scripts/setup.sh installs them)")
endif()

set(CMAKE_C_COMPILER ${SOMBRIL_CLANG_CL})
set(CMAKE_CXX_COMPILER ${SOMBRIL_CLANG_CL})
set(CMAKE_LINKER ${SOMBRIL_LLD_LINK})
set(CMAKE_AR ${SOMBRIL_LLVM_LIB})
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
# Nothing links without the start-up file, so the compiler checks stop at
# objects.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The platform's headers are mingw-w64's (Windows', msvcrt's and libstdc++'s
# templates), seen as system headers. clang-cl is no GCC, but libstdc++
# needs a GCC version; and mingw's headers declare their imported data only
# when __declspec is a macro, so it is made one that stands for itself.
set(mingw /usr/i686-w64-mingw32)
set(gxx /usr/lib/gcc/i686-w64-mingw32/12-posix/include/c++)
set(SOMBRIL_MSVC_CROSS ON CACHE INTERNAL "The Microsoft-ABI cross-build of this toolchain file")
set(SOMBRIL_MINGW_LIB ${mingw}/lib CACHE INTERNAL "mingw-w64's import libraries")
set(SOMBRIL_MINGW_GCC_LIB /usr/lib/gcc/i686-w64-mingw32/12-posix CACHE INTERNAL "libgcc of mingw-w64")
string(JOIN " " flags
  /EHs-c- /GR- /GS- /arch:SSE2 /Zc:threadSafeInit- -fgnuc-version=12 /D_X86_ -D__declspec=__declspec
  "-imsvc ${gxx}" "-imsvc ${gxx}/i686-w64-mingw32" "-imsvc ${mingw}/include")
set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_CXX_FLAGS_INIT "${flags}")
# Every module links only what it names (/nodefaultlib): msvcrt.dll and
# Windows' own DLLs through mingw-w64's import libraries.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "/machine:x86 /safeseh:no /nodefaultlib /MANIFEST:NO")
endforeach()

set(CMAKE_FIND_ROOT_PATH ${mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR})
