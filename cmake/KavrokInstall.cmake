# Installation, for `make install PREFIX=...` and for the Debian package (`make package`), which is the same
# installation under /usr:
#
#   games/kavrok               the launcher: gives every player a game folder of their own and starts the game
#   games/kavrok-sim, -solve   links to the tools in libexec/kavrok, which find the tracks beside them
#   games/kavrok-trackgen      the track generator
#
# Programs go to games/, as Debian's games do (/usr/games and /usr/local/games are on Debian's and Ubuntu's
# PATH); KAVROK_INSTALL_BINDIR=bin chooses bin/ instead.
#   libexec/kavrok/                the game's executable and the two tools (programs do not belong under share/)
#   share/kavrok/              the game's data: pictures, sounds, music, movie, tracks, defaults/main.cfg
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man6, share/doc/kavrok
include(GNUInstallDirs)

set(KAVROK_APP_ID org.kavrok.Kavrok)
set(KAVROK_HOMEPAGE "https://kavrok.org" CACHE STRING "The game's home page, where docs/screenshots are published")
set(KAVROK_RELEASE_DATE 2026-12-18)
set(KAVROK_INSTALL_BINDIR games CACHE STRING "Where the launcher and the tools are installed, below the prefix")
set(KAVROK_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/kavrok)
set(KAVROK_INSTALL_PROGRAMS ${CMAKE_INSTALL_LIBEXECDIR}/kavrok)
set(KAVROK_PACKAGE_DIR ${CMAKE_BINARY_DIR}/desktop)

# The launcher finds both folders relative to itself, so an installation can be moved as a whole.
file(RELATIVE_PATH KAVROK_SHARE_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${KAVROK_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KAVROK_INSTALL_DATA})
file(RELATIVE_PATH KAVROK_PROGRAMS_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${KAVROK_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KAVROK_INSTALL_PROGRAMS})
configure_file(${PROJECT_SOURCE_DIR}/tools/kavrok-launcher.sh.in ${CMAKE_BINARY_DIR}/kavrok-launcher @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/assets/package/${KAVROK_APP_ID}.metainfo.xml.in
               ${KAVROK_PACKAGE_DIR}/${KAVROK_APP_ID}.metainfo.xml @ONLY)

# Manual pages and the changelog go compressed, as Debian keeps them; -n leaves the time out of the bytes.
set(man_pages kavrok.6 kavrok-sim.6 kavrok-solve.6 kavrok-trackgen.6)
set(compressed_pages "")
foreach(page IN LISTS man_pages)
  add_custom_command(OUTPUT ${KAVROK_PACKAGE_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVROK_PACKAGE_DIR}/man
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${KAVROK_PACKAGE_DIR}/man/${page}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND compressed_pages ${KAVROK_PACKAGE_DIR}/man/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${KAVROK_PACKAGE_DIR}/changelog.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/assets/package/changelog > ${KAVROK_PACKAGE_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/package/changelog)
add_custom_target(kavrok_package_files ALL DEPENDS ${compressed_pages} ${KAVROK_PACKAGE_DIR}/changelog.gz)

# The game folder's data; its programs go to libexec/kavrok, and what a player's own run left in the build's game
# folder (the replay, screenshots, the played main.cfg) is not installed: players start from defaults/main.cfg.
install(DIRECTORY ${KAVROK_GAME_DIR}/ DESTINATION ${KAVROK_INSTALL_DATA}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                              WORLD_EXECUTE
        REGEX "^${KAVROK_GAME_DIR}/(kavrok|kavrok-[a-z]+|replay|screenshots|main\\.cfg)$" EXCLUDE)
install(TARGETS kavrok kavrok-sim kavrok-solve RUNTIME DESTINATION ${KAVROK_INSTALL_PROGRAMS})
install(TARGETS kavrok-trackgen RUNTIME DESTINATION ${KAVROK_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/kavrok-launcher DESTINATION ${KAVROK_INSTALL_BINDIR} RENAME kavrok)
# The tools look for the tracks beside their executable, and the simulator's videos for the ride's pictures
# and sounds; the links are relative, so they hold wherever the installation lands (DESTDIR included).
file(RELATIVE_PATH tools_from_bin ${CMAKE_INSTALL_PREFIX}/${KAVROK_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KAVROK_INSTALL_PROGRAMS})
file(RELATIVE_PATH data_from_programs ${CMAKE_INSTALL_PREFIX}/${KAVROK_INSTALL_PROGRAMS}
     ${CMAKE_INSTALL_PREFIX}/${KAVROK_INSTALL_DATA})
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(entry tracks extra_tracks gfx gui sfx)
    file(CREATE_LINK ${data_from_programs}/\${entry} \"\${root}/${KAVROK_INSTALL_PROGRAMS}/\${entry}\" SYMBOLIC)
  endforeach()
  foreach(tool kavrok-sim kavrok-solve)
    file(CREATE_LINK ${tools_from_bin}/\${tool} \"\${root}/${KAVROK_INSTALL_BINDIR}/\${tool}\" SYMBOLIC)
  endforeach()
")

install(FILES ${PROJECT_SOURCE_DIR}/assets/package/${KAVROK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KAVROK_PACKAGE_DIR}/${KAVROK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${KAVROK_DESKTOP_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/assets/package/copyright ${KAVROK_PACKAGE_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `make package` (cpack -B package in the build folder) writes
# build/package/kavrok_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrok)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Kavrok developers <developers@kavrok.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "motorbike obstacle-course game with a simulated bike and rider")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kavrok is a side-view motorbike obstacle-course game. The bike and its rider
are simulated as mass points joined by springs on two wheels: lean back and
forward, accelerate and brake, and reach the finish without the rider's head,
hip or the bike's frame touching the ground.
.
Fifteen tracks in a five-stage championship, a secret low-gravity track, free
ride, extra tracks from description files, bike tuning, replays, menu music,
an engine sound that follows the throttle and an intro movie.
.
The package also holds the tools for people who make tracks: the track
generator, the headless ride simulator and the track solver.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KAVROK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# kavrok-sim --video runs the ffmpeg program to encode a ride's video; nothing else needs it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
