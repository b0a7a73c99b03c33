# The plug-in built against the host's own SDK (-DSOMBRIL_HOST_SDK=DIR; see
# docs/real-host.md) instead of host/. DIR holds the SDK's headers in
# include/ and its import libraries core.lib, geom.lib, maxutil.lib and
# bmm.lib in lib/. Each header of host/ but win32.h (which is Windows', not
# the host's) is replaced by a forwarding header that includes
# SOMBRIL_HOST_SDK_HEADER from DIR/include: one header, written by whoever
# holds the SDK, that includes the SDK's headers the plug-in needs and gives
# the few names of host/ that the SDK spells otherwise (the table in
# docs/real-host.md). Only the plug-in is built.
set(SOMBRIL_HOST_SDK_HEADER sombril_sdk.h CACHE STRING
  "The header in SOMBRIL_HOST_SDK/include that stands for all of host/")
foreach(part include/${SOMBRIL_HOST_SDK_HEADER} lib/core.lib lib/geom.lib lib/maxutil.lib lib/bmm.lib)
  if(NOT EXISTS ${SOMBRIL_HOST_SDK}/${part})
    message(FATAL_ERROR "SOMBRIL_HOST_SDK: ${SOMBRIL_HOST_SDK} has no ${part}")
  endif()
endforeach()

set(forward ${CMAKE_BINARY_DIR}/host-forward)
file(GLOB declarations RELATIVE ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR}/host/*.h)
list(REMOVE_ITEM declarations win32.h)
foreach(h ${declarations})
  file(WRITE ${forward}/host/${h}
    "#pragma once\n// host/${h}, from the host's SDK (SOMBRIL_HOST_SDK).\n#include \"${SOMBRIL_HOST_SDK_HEADER}\"\n")
endforeach()
# Before the source tree, so that "host/..." finds the forwarding headers.
set(SOMBRIL_HOST_FORWARD ${forward} ${SOMBRIL_HOST_SDK}/include)

add_library(sombril_host_api INTERFACE)
target_include_directories(sombril_host_api BEFORE INTERFACE ${SOMBRIL_HOST_FORWARD})
target_include_directories(sombril_host_api INTERFACE ${PROJECT_SOURCE_DIR})

add_library(sombril_host INTERFACE)
target_link_libraries(sombril_host INTERFACE sombril_host_api
  ${SOMBRIL_HOST_SDK}/lib/core.lib ${SOMBRIL_HOST_SDK}/lib/geom.lib
  ${SOMBRIL_HOST_SDK}/lib/maxutil.lib ${SOMBRIL_HOST_SDK}/lib/bmm.lib)
