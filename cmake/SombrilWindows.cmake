# What the windows build takes in place of the native packages: mingw-w64
# has no GoogleTest, CLI11 or zlib packages of the usual kind on Debian, so
#   - GoogleTest and GoogleMock are built from Debian's googletest sources
#     (/usr/src/googletest) with the cross compiler;
#   - CLI11, header-only, comes from the native package's headers, seen
#     through a folder of their own (not /usr/include, whose C library
#     headers must stay out of a Windows build);
#   - zlib comes from Debian's libz-mingw-w64-dev.
# Each is offered under the target name its find_package gives natively.

if(SOMBRIL_TESTS)
  set(GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources for the windows build")
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    # Their own code, their own warnings.
    target_compile_options(${lib} PRIVATE -w)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

find_path(SOMBRIL_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(cli11_dir ${CMAKE_BINARY_DIR}/cli11)
file(MAKE_DIRECTORY ${cli11_dir})
file(CREATE_LINK ${SOMBRIL_CLI11_HEADERS}/CLI ${cli11_dir}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${cli11_dir})

# Linked in, like the C and C++ runtimes.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
