# Installation into a prefix (`cmake --install`) and the Debian package (`cpack -G DEB`, see
# scripts/package.sh): the three programs, the desktop entry, the icon in the hicolor theme, the
# AppStream metainfo and the man pages of the two command-line programs.

include(GNUInstallDirs)

# QELTA70_APP_ID (the top CMakeLists.txt) names the desktop entry and the metainfo.
set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
set(packaging_build_dir "${PROJECT_BINARY_DIR}/packaging")

install(TARGETS qelta70 qelta70-cli qelta70-radio-sim
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES "${packaging_dir}/qelta70.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
        RENAME "${QELTA70_APP_ID}.desktop")

configure_file("${packaging_dir}/qelta70.metainfo.xml.in"
               "${packaging_build_dir}/${QELTA70_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${packaging_build_dir}/${QELTA70_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The icon is drawn as SVG; the PNGs are rendered from it by packaging/render-icons.sh and
# kept in the repository, so that building needs no SVG renderer.
set(icon_dir "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES "${packaging_dir}/qelta70.svg" DESTINATION "${icon_dir}/scalable/apps")
foreach(size 48 128 256)
    install(FILES "${packaging_dir}/icons/qelta70-${size}.png"
            DESTINATION "${icon_dir}/${size}x${size}/apps" RENAME qelta70.png)
endforeach()

# Man pages go in compressed, as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(page qelta70-cli.1 qelta70-radio-sim.1)
    set(compressed "${packaging_build_dir}/${page}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${GZIP_PROGRAM}" -9 -n -c "${packaging_dir}/man/${page}" > "${compressed}"
        DEPENDS "${packaging_dir}/man/${page}"
        COMMENT "Compressing the man page ${page}")
    list(APPEND man_pages "${compressed}")
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The Debian package. Its dependencies are Debian 12's runtime packages: the Qt 6 libraries
# the programs link, the xcb platform plugin that shows the windows, and a font with the CJK
# characters of the write and test-mode dialogs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qelta70)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "QELTA70 maintainers")
set(QELTA70_MAINTAINER "QELTA70 maintainers <maintainers@qelta70.invalid>"
    CACHE STRING "The Debian package's maintainer: a name and an e-mail address")
set(CPACK_PACKAGE_CONTACT "${QELTA70_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QELTA70_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming software for the QELTA70 hand-held radio")
# The summary is the package's one-line synopsis; this text follows it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop program for dealers and service technicians who program the
QELTA70 hand-held two-way radio over a serial programming cable: read its
channel plan and radio-wide settings, edit them in a channel table, save and
load plan files, import and export CSV channel lists, and write everything back.

Also holds qelta70-cli, which reads, writes and verifies radios and converts
channel lists from the command line, and qelta70-radio-sim, a simulated radio on
a pseudo-terminal for trying the program without a radio.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), libqt6core6 (>= 6.4), \
libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6serialport6 (>= 6.4), qt6-qpa-plugins, \
fonts-droid-fallback")
set(CPACK_STRIP_FILES ON)
include(CPack)
