# Runs at install time (install(SCRIPT)), when the prefix is known: installs the systemd units
# and their /etc/default files of the server and the relay. For the prefix /usr they go where
# Debian keeps them, /lib/systemd/system and /etc; for any other prefix under the prefix.
# Needs SORVIK_PACKAGING_DIR (this folder), SORVIK_INSTALL_BINDIR (relative bin folder)
# and SORVIK_UNIT_WORK_DIR (a build folder for the units).

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(unit_dir "/lib/systemd/system")
  set(etc_dir "/etc")
else()
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
  set(etc_dir "${CMAKE_INSTALL_PREFIX}/etc")
endif()

# The units start the programs through the commands in the installed bin folder.
set(SORVIK_BINDIR "${CMAKE_INSTALL_PREFIX}/${SORVIK_INSTALL_BINDIR}")
set(units)
foreach(name sorvik-server sorvik-relay)
  configure_file("${SORVIK_PACKAGING_DIR}/systemd/${name}.service.in"
                 "${SORVIK_UNIT_WORK_DIR}/${name}.service" @ONLY)
  list(APPEND units "${SORVIK_UNIT_WORK_DIR}/${name}.service")
endforeach()

file(INSTALL DESTINATION "${unit_dir}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES ${units})
file(INSTALL DESTINATION "${etc_dir}/default" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${SORVIK_PACKAGING_DIR}/default/sorvik-server" "${SORVIK_PACKAGING_DIR}/default/sorvik-relay")
