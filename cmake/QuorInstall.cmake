# What `cmake --install` puts in place: the program, the runtime shared library, the header of
# its entry points and a pkg-config file (quor_runtime.pc) for programs built against it.
include(GNUInstallDirs)

if(TARGET quorvelin-toolkit)
  install(TARGETS quorvelin-toolkit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS quor_runtime LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/runtime/library/QuorRuntime.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorvelin)

# The library and header folders are found from where the .pc file lies, so the installed tree
# can be moved (or put under DESTDIR) and still be found by pkg-config.
file(RELATIVE_PATH QUOR_PC_TO_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH QUOR_PC_TO_INCLUDEDIR ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
string(REGEX REPLACE "/$" "" QUOR_PC_TO_LIBDIR "${QUOR_PC_TO_LIBDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quor_runtime.pc.in ${PROJECT_BINARY_DIR}/quor_runtime.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quor_runtime.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# A file manager opens a configuration file (".quoc") with the program: its desktop entry names
# the file type, which the shared MIME database learns from the package file. Both databases are
# refreshed when their tools are there (not under DESTDIR, where a packager's scripts do it).
if(TARGET quorvelin-toolkit)
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/quorvelin-toolkit.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/quorvelin-toolkit-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quorvelin-toolkit.xml)
  install(CODE "
    if(NOT \"\$ENV{DESTDIR}\")
      find_program(_quor_update_mime update-mime-database)
      if(_quor_update_mime)
        execute_process(COMMAND \${_quor_update_mime} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
      endif()
      find_program(_quor_update_desktop update-desktop-database)
      if(_quor_update_desktop)
        execute_process(COMMAND \${_quor_update_desktop} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
      endif()
    endif()")
endif()
