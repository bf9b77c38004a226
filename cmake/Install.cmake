# Installing the game as a desktop game: `cmake --install` (make install PREFIX=...) puts the
# binary in bin/, its data in share/dunebolt (where the binary looks for it, relative to
# itself), the .desktop launcher, the AppStream metainfo and the icons under share/; CPack
# builds a Debian package of the same tree (make package).
include(GNUInstallDirs)

set(DUNEBOLT_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(DUNEBOLT_DESKTOP_FILE "${PROJECT_BINARY_DIR}/packaging/${DUNEBOLT_APP_ID}.desktop")
set(DUNEBOLT_METAINFO_FILE "${PROJECT_BINARY_DIR}/packaging/${DUNEBOLT_APP_ID}.metainfo.xml")
configure_file("${DUNEBOLT_PACKAGING_DIR}/dunebolt.desktop.in" "${DUNEBOLT_DESKTOP_FILE}" @ONLY)
configure_file("${DUNEBOLT_PACKAGING_DIR}/dunebolt.metainfo.xml.in" "${DUNEBOLT_METAINFO_FILE}" @ONLY)

install(TARGETS dunebolt RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/dunebolt")
install(FILES "${DUNEBOLT_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${DUNEBOLT_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 64 128 256 512)
  install(FILES "${DUNEBOLT_PACKAGING_DIR}/icons/dunebolt-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${DUNEBOLT_APP_ID}.png")
endforeach()

set(CPACK_PACKAGE_NAME "dunebolt")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Dunebolt developers <dunebolt@example.invalid>" CACHE STRING "Maintainer of the Debian package")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the shared libraries the binary links, as package dependencies
# Found at run time rather than linked: the font, Mesa's OpenGL drivers for the window, SDL
# (loaded when the window opens) and SDL_mixer (loaded when the sound device opens).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri, libsdl2-2.0-0, libsdl2-mixer-2.0-0")
set(CPACK_PACKAGE_DESCRIPTION "A single-player 3D stunt-driving game: five cars, twenty levels, stars,
coins and a target time on every course.")
set(CPACK_STRIP_FILES ON)
include(CPack)
