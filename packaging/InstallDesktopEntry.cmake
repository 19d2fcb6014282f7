# Run by `cmake --install`: writes the desktop entry with the installed program's full path in
# Exec (the prefix is known only now: --prefix may differ from the configured one), so the menu
# starts it whether or not the prefix's bin folder is on the desktop's PATH.
# Expects POBBO_DESKTOP_TEMPLATE, POBBO_DESKTOP_WORK_DIR, POBBO_INSTALL_BINDIR and
# POBBO_INSTALL_DATADIR to be set before it.
set(POBBO_EXEC "${CMAKE_INSTALL_PREFIX}/${POBBO_INSTALL_BINDIR}/pobbo")
if(POBBO_EXEC MATCHES "[ \"\\\\`$]")
  # Quoted as the desktop entry format asks, its reserved characters escaped.
  string(REGEX REPLACE "([\"\\\\`$])" "\\\\\\\\\\1" POBBO_EXEC "${POBBO_EXEC}")
  set(POBBO_EXEC "\"${POBBO_EXEC}\"")
endif()
configure_file("${POBBO_DESKTOP_TEMPLATE}" "${POBBO_DESKTOP_WORK_DIR}/pobbo.desktop" @ONLY)
file(INSTALL "${POBBO_DESKTOP_WORK_DIR}/pobbo.desktop"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/${POBBO_INSTALL_DATADIR}/applications")
