# Where an installed sombril keeps its parts. The tool, the stand-in host's
# libraries and the plug-in have to find one another from wherever the
# prefix ends up (a temporary folder, /usr from the Debian package, an
# unpacked ZIP), so every path between them is relative:
#   native:  bin/sombril, and lib/sombril/ holding tov_sombril.dlt with
#            libsombril_host.so and libsombril_win32.so beside it (a private
#            folder: these libraries are no one else's to link);
#   windows: sombril.exe, sombril_host.dll and tov_sombril.dlt side by side
#            in the package's top folder, as the host keeps a plug-in.
include(GNUInstallDirs)
if(WIN32)
  set(SOMBRIL_INSTALL_BINDIR .)
  set(SOMBRIL_INSTALL_PLUGINDIR .)
  set(SOMBRIL_INSTALL_DOCDIR .)
else()
  set(SOMBRIL_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(SOMBRIL_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/sombril)
  # Named after the package, as Debian wants it (not the project).
  set(SOMBRIL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/sombril)
endif()
foreach(dir BINDIR PLUGINDIR)
  if(IS_ABSOLUTE ${SOMBRIL_INSTALL_${dir}})
    message(FATAL_ERROR "SOMBRIL_INSTALL_${dir} must be relative to the prefix (${SOMBRIL_INSTALL_${dir}})")
  endif()
endforeach()
# The plug-in's folder as seen from the tool's (the prefix itself stands for
# any prefix here; only the relation counts).
file(RELATIVE_PATH SOMBRIL_PLUGINDIR_FROM_BINDIR
  /prefix/${SOMBRIL_INSTALL_BINDIR} /prefix/${SOMBRIL_INSTALL_PLUGINDIR})
if(SOMBRIL_PLUGINDIR_FROM_BINDIR STREQUAL "")
  set(SOMBRIL_PLUGINDIR_FROM_BINDIR .)
endif()
