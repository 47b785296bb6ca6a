# Install rules and the Debian package. One application id names the desktop entry, the
# metainfo, the icons, the user unit and the autostart entry the program writes.
include(GNUInstallDirs)
set(QUELMAR_APP_ID app.quelmar.QuelmarDesktop)
set(QUELMAR_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/quelmar_desktop)
set(QUELMAR_INSTALLED_EXE ${CMAKE_INSTALL_FULL_BINDIR}/quelmar_desktop)
set(linux ${PROJECT_SOURCE_DIR}/packaging/linux)

if(WIN32)
    install(DIRECTORY assets/ DESTINATION assets)
else()
    install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quelmar_desktop/assets)
endif()

if(UNIX AND NOT APPLE)
    install(FILES ${linux}/${QUELMAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${linux}/${QUELMAR_APP_ID}.metainfo.xml.in
        ${PROJECT_BINARY_DIR}/packaging/${QUELMAR_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${QUELMAR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES ${linux}/icons/${size}x${size}/${QUELMAR_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES assets/icons/app_icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUELMAR_APP_ID}.svg)
    configure_file(${linux}/${QUELMAR_APP_ID}.service.in ${PROJECT_BINARY_DIR}/packaging/${QUELMAR_APP_ID}.service
        @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${QUELMAR_APP_ID}.service
        DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/user)

    # Manual page and Debian changelog, compressed reproducibly as Debian wants them.
    # The manual page is named after the command.
    configure_file(${linux}/quelmar_desktop.1.in ${PROJECT_BINARY_DIR}/packaging/quelmar_desktop.1 @ONLY)
    configure_file(${linux}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
    set(compressed ${PROJECT_BINARY_DIR}/packaging/quelmar_desktop.1.gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND gzip -9nf -k quelmar_desktop.1 changelog
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging
        DEPENDS ${PROJECT_BINARY_DIR}/packaging/quelmar_desktop.1 ${PROJECT_BINARY_DIR}/packaging/changelog)
    add_custom_target(quelmar_compressed_docs ALL DEPENDS ${compressed})
    install(FILES ${PROJECT_BINARY_DIR}/packaging/quelmar_desktop.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${linux}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quelmar-desktop)
endif()

set(CPACK_PACKAGE_NAME quelmar-desktop)
set(CPACK_PACKAGE_VENDOR Quelmar)
set(CPACK_PACKAGE_CONTACT "Quelmar <support@quelmar.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "power switch for this computer, driven by the Quelmar phone app")
set(CPACK_PACKAGE_HOMEPAGE_URL https://quelmar.app)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # A per-user installer from our own template: CMake's stock one asks for administrator rights.
    set(CPACK_GENERATOR NSIS)
    set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
    set(CPACK_PACKAGE_FILE_NAME quelmar_desktop-${PROJECT_VERSION}-win64)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "Quelmar Desktop")
    set(CPACK_NSIS_PACKAGE_NAME "Quelmar Desktop")
    set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/assets/icons/app_icon_tray.ico)
    set(CPACK_QUELMAR_APP_ID ${QUELMAR_APP_ID})
    include(CPack)
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The Quelmar phone app, on the same local network, asks this program to shut
down, restart or suspend the computer, checks that it is reachable, or
subscribes to a heartbeat. On a desktop it lives in the system tray and shows
the address, port and VPN state the phone needs; without a desktop it runs
headless as a systemd user service.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${QUELMAR_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, fonts-lohit-deva")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
