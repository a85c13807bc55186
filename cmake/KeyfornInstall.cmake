# What `cmake --install` puts on a Linux desktop, and the Debian package made
# from it with `cpack -G DEB`. Paths stay bin/ and share/ because the program
# looks for its ReadMe.txt in ../share/keyforn beside itself.

set(KEYFORN_APP_ID org.keyforn.Keyforn)
set(KEYFORN_SHARE ${CMAKE_SOURCE_DIR}/share)

install(FILES ${KEYFORN_SHARE}/applications/${KEYFORN_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${KEYFORN_SHARE}/metainfo/${KEYFORN_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${KEYFORN_SHARE}/mime/${KEYFORN_APP_ID}.xml DESTINATION share/mime/packages)
install(FILES ${KEYFORN_SHARE}/icons/keyforn.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME ${KEYFORN_APP_ID}.svg)
install(FILES ${KEYFORN_SHARE}/icons/keyforn-48.png
        DESTINATION share/icons/hicolor/48x48/apps RENAME ${KEYFORN_APP_ID}.png)

# Man pages go compressed, as Debian keeps them.
find_program(KEYFORN_GZIP gzip REQUIRED)
set(man_pages)
foreach(page keyforn.1 keyforn-records.1)
    set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${KEYFORN_GZIP} -9nc ${KEYFORN_SHARE}/man/${page} > ${out}
        DEPENDS ${KEYFORN_SHARE}/man/${page} VERBATIM)
    list(APPEND man_pages ${out})
endforeach()
add_custom_target(keyforn_man ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION share/man/man1)

# Debian keeps a package's licence and history in its doc folder.
set(KEYFORN_PACKAGE_MAINTAINER "The Keyforn developers <keyforn@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
# Build folders configured before keep the old placeholder, which no mail host takes.
if(KEYFORN_PACKAGE_MAINTAINER STREQUAL "keyforn <keyforn@localhost>")
    set(KEYFORN_PACKAGE_MAINTAINER "The Keyforn developers <keyforn@example.org>" CACHE STRING "" FORCE)
endif()
configure_file(${KEYFORN_SHARE}/doc/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${KEYFORN_GZIP} -9nc ${CMAKE_BINARY_DIR}/doc/changelog > ${changelog}
    DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog VERBATIM)
add_custom_target(keyforn_changelog ALL DEPENDS ${changelog})
install(FILES ${KEYFORN_SHARE}/doc/copyright ${changelog} DESTINATION share/doc/keyforn)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keyforn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typing trainer for a Japanese keyboard / 日本語キーボードのタイピング練習")
set(CPACK_PACKAGE_DESCRIPTION
    "キーフォルン: four practice modes, drills of 200 random characters timed to the\nmillisecond, records kept per mode.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KEYFORN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The Qt libraries come from the binaries' own needs; the fonts stand in for
# the Windows faces the screens are laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
include(CPack)

# Install into a scratch prefix, and the package built from this build folder;
# both start the installed program offscreen with a fresh data folder.
foreach(t install package)
    add_test(NAME ${t}_test COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/${t}_test.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(${t}_test PROPERTIES RESOURCE_LOCK keyforn_install)
endforeach()
