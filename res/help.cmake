# Compiles the help source into LODESTAT.HLP beside the executable, so that
# ./run finds it, and installs it to the data directory. The compiler checks
# every panel that lodestat.h or the help table of lodestat.rc names.
include(GNUInstallDirs)
set(HELP_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/lodestat-help.txt)
set(HELP_LIBRARY ${CMAKE_BINARY_DIR}/LODESTAT.HLP)
set(HELP_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/lodestat_help.i)
add_custom_command(
  OUTPUT ${HELP_LIBRARY}
  COMMAND ${CMAKE_C_COMPILER} -E -P -x c -imacros os2.h
          -I ${CMAKE_CURRENT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/platform/include
          ${CMAKE_CURRENT_SOURCE_DIR}/lodestat.rc -o ${HELP_SCRIPT}
  COMMAND lodestat-hc --needs ${CMAKE_CURRENT_SOURCE_DIR}/lodestat.h --needs ${HELP_SCRIPT}
          -o ${HELP_LIBRARY} ${HELP_SOURCE}
  DEPENDS ${HELP_SOURCE} ${CMAKE_CURRENT_SOURCE_DIR}/lodestat.rc ${CMAKE_CURRENT_SOURCE_DIR}/lodestat.h lodestat-hc
  COMMENT "Compiling the help library"
  VERBATIM)
add_custom_target(lodestat_help ALL DEPENDS ${HELP_LIBRARY})
install(FILES ${HELP_LIBRARY} DESTINATION ${CMAKE_INSTALL_DATADIR}/lodestat)
