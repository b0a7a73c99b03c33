# What `cmake --install` puts under the prefix (the folders are chosen in
# cmake/SombrilInstallDirs.cmake), and the packages cpack makes of it: a
# Debian package of the native build, a ZIP of the windows build.

install(TARGETS sombril RUNTIME DESTINATION ${SOMBRIL_INSTALL_BINDIR})
# The plug-in and the libraries it imports from, in one folder. Their import
# libraries (windows) are for building against them and stay out.
install(TARGETS tov_sombril sombril_host
  LIBRARY DESTINATION ${SOMBRIL_INSTALL_PLUGINDIR}
  RUNTIME DESTINATION ${SOMBRIL_INSTALL_PLUGINDIR})
if(NOT WIN32)
  install(TARGETS sombril_win32 LIBRARY DESTINATION ${SOMBRIL_INSTALL_PLUGINDIR})
  # Each finds the others from its own place, wherever the prefix is.
  set_target_properties(sombril PROPERTIES
    INSTALL_RPATH "$ORIGIN/${SOMBRIL_PLUGINDIR_FROM_BINDIR}")
  set_target_properties(tov_sombril sombril_host sombril_win32 PROPERTIES
    INSTALL_RPATH "$ORIGIN")
endif()
install(FILES README.md DESTINATION ${SOMBRIL_INSTALL_DOCDIR})
if(WIN32)
  # The Debian package's copyright file holds the licence.
  install(FILES LICENSE DESTINATION ${SOMBRIL_INSTALL_DOCDIR})
  # The ZIP's README for Windows users, with Windows' line ends.
  file(READ ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/README.txt "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION ${SOMBRIL_INSTALL_DOCDIR})
endif()
install(DIRECTORY examples/ DESTINATION ${SOMBRIL_INSTALL_DOCDIR}/examples)
# The pages README links to, and the sample gradients of other programs that
# the import examples read, so that every example runs from the install.
file(GLOB doc_pages ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${doc_pages} DESTINATION ${SOMBRIL_INSTALL_DOCDIR}/docs)
install(DIRECTORY docs/gradients/ DESTINATION ${SOMBRIL_INSTALL_DOCDIR}/docs/gradients)

if(NOT CMAKE_CROSSCOMPILING)
  # The manual page, from the built tool's own --help.
  find_program(SOMBRIL_GZIP gzip REQUIRED)
  set(man_page ${CMAKE_BINARY_DIR}/man/sombril.1.gz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -DSOMBRIL=$<TARGET_FILE:sombril>
            -DGZIP=${SOMBRIL_GZIP} -DOUT=${man_page} -P ${PROJECT_SOURCE_DIR}/cmake/SombrilManPage.cmake
    DEPENDS sombril ${PROJECT_SOURCE_DIR}/cmake/SombrilManPage.cmake
    COMMENT "Writing the manual page of sombril from its --help"
    VERBATIM)
  add_custom_target(sombril_man ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # The shells' completion, from the built tool's own definitions, where
  # bash-completion and Debian's zsh look for them.
  set(completion ${CMAKE_BINARY_DIR}/completion)
  file(MAKE_DIRECTORY ${completion})
  add_custom_command(OUTPUT ${completion}/sombril ${completion}/_sombril
    COMMAND $<TARGET_FILE:sombril> completion bash > ${completion}/sombril
    COMMAND $<TARGET_FILE:sombril> completion zsh > ${completion}/_sombril
    DEPENDS sombril
    COMMENT "Writing the shells' completion of sombril"
    VERBATIM)
  add_custom_target(sombril_completion ALL DEPENDS ${completion}/sombril ${completion}/_sombril)
  install(FILES ${completion}/sombril DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES ${completion}/_sombril DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()

set(CPACK_PACKAGE_NAME sombril)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sombril developers")
set(CPACK_PACKAGE_CONTACT "The Sombril developers <sombril@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D gradient texture map plug-in, with a stand-in host and its tool")
set(CPACK_PACKAGE_DESCRIPTION
  "Sombril is a 2D gradient texture map for a 3D animation host, shipped as the\n"
  "plug-in library tov_sombril.dlt. This package holds the plug-in, the stand-in\n"
  "host it runs in here, and the sombril tool, which renders and evaluates the\n"
  "map, plays events on its Setup page and handles its gradient files.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # sombril-<version>-win32.zip, its files in a folder of that name.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # dpkg-shlibdeps finds the package's own libraries there.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/bin)
  # What Debian asks of every package: its copyright file, and the changelog
  # of a package that is its own upstream.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/deb/changelog.in ${CMAKE_BINARY_DIR}/deb/changelog @ONLY)
  file(REMOVE ${CMAKE_BINARY_DIR}/deb/changelog.gz)
  execute_process(COMMAND gzip -9n ${CMAKE_BINARY_DIR}/deb/changelog COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${CMAKE_BINARY_DIR}/deb/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/deb/copyright
    DESTINATION ${SOMBRIL_INSTALL_DOCDIR})
endif()
include(CPack)
