# cmake -DSOURCE=DIR -DBUILD=DIR -DTOOLCHAIN=FILE -DHOSTLIBS=DIR -DGENERATOR=G -P sdk-check.cmake
#
# The mechanics of building against the host's SDK (SOMBRIL_HOST_SDK), tried
# on a folder laid out like an SDK: BUILD/sdk/include holds the project's
# own declarations (host/*.h, their includes of one another made plain) and
# the one header that stands for them all, sombril_sdk.h; BUILD/sdk/lib the
# test host's import libraries core.lib, geom.lib, maxutil.lib and bmm.lib.
# Then the source is configured with -DSOMBRIL_HOST_SDK=BUILD/sdk and its
# plug-in built, in BUILD/plugin.
set(sdk ${BUILD}/sdk)
file(REMOVE_RECURSE ${sdk})
file(GLOB headers RELATIVE ${SOURCE}/host ${SOURCE}/host/*.h)
list(REMOVE_ITEM headers win32.h)
set(umbrella "#pragma once\n// Stands for the whole SDK, as a user's header would.\n")
foreach(h ${headers})
  file(READ ${SOURCE}/host/${h} text)
  string(REGEX REPLACE "#include \"host/([a-z0-9_]+)\\.h\"" "#include \"\\1.h\"" text "${text}")
  # Windows' own header stays the platform's.
  string(REPLACE "#include \"win32.h\"" "#include \"host/win32.h\"" text "${text}")
  file(WRITE ${sdk}/include/${h} "${text}")
  string(APPEND umbrella "#include \"${h}\"\n")
endforeach()
file(WRITE ${sdk}/include/sombril_sdk.h "${umbrella}")
foreach(lib core geom maxutil bmm)
  file(COPY ${HOSTLIBS}/${lib}.lib DESTINATION ${sdk}/lib)
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD}/plugin -G ${GENERATOR}
    --toolchain ${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release -DSOMBRIL_WERROR=ON
    -DSOMBRIL_HOST_SDK=${sdk}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "configuring against ${sdk} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD}/plugin --target tov_sombril
  RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  message(FATAL_ERROR "building the plug-in against ${sdk} failed:\n${log}")
endif()
message(STATUS "built ${BUILD}/plugin/bin/tov_sombril.dlt against ${sdk}")
