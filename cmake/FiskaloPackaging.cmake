# What a desktop installation carries beyond the program folder: icons rendered from the one
# drawing, compressed manual pages, the set files' MIME type, AppStream metadata, shell
# completion, and the Debian package built from all of it with CPack.
#
# CPack rather than a debian/ folder: the install rules of app/ already say where every file
# goes, so the package is those rules run with the /usr prefix; a debian/ folder would repeat
# them in a second build system. dpkg-shlibdeps (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) reads the
# dependencies off the binaries as debhelper would.
#
#   cmake --build build --target deb     ->  build/package/fiskalo_<version>_<arch>.deb

include(GNUInstallDirs)

# Icons in the hicolor theme: PNG sizes rendered at build time, beside the scalable drawing.
set(FISKALO_ICON_SIZES 16 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
set(icon_outputs)
if(RSVG_CONVERT)
    foreach(size ${FISKALO_ICON_SIZES})
        set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/fiskalo.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                ${PROJECT_SOURCE_DIR}/data/desktop/fiskalo.svg
            DEPENDS ${PROJECT_SOURCE_DIR}/data/desktop/fiskalo.svg VERBATIM)
        list(APPEND icon_outputs ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
else()
    message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()

# Manual pages, compressed as Debian ships them (gzip -n: no time stamp, the same bytes each build).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_outputs)
foreach(page zeznik.1 zeznik-cli.1 odnowik.1)
    set(gz ${PROJECT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND sh -c "${GZIP_PROGRAM} -9n < '${PROJECT_SOURCE_DIR}/data/man/${page}' > '${gz}'"
        DEPENDS ${PROJECT_SOURCE_DIR}/data/man/${page} VERBATIM)
    list(APPEND man_outputs ${gz})
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(changelog_gz ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    COMMAND sh -c "${GZIP_PROGRAM} -9n < '${PROJECT_SOURCE_DIR}/data/debian/changelog' > '${changelog_gz}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog VERBATIM)

add_custom_target(fiskalo_desktop_files ALL DEPENDS ${icon_outputs} ${man_outputs} ${changelog_gz})

install(FILES ${PROJECT_SOURCE_DIR}/data/mime/fiskalo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/pl.fiskalo.zeznik.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/zeznik-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/fiskalo)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fiskalo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Fiskalo")
set(CPACK_PACKAGE_CONTACT "Fiskalo <fiskalo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Polish personal income tax returns for the year 2004")
set(CPACK_PACKAGE_DESCRIPTION
"Fiskalo 2004 fills in on-screen replicas of the 2004 Polish personal income
tax forms (PIT-28, PIT-36, PIT-36L, PIT-37 and their attachments), computes
every derived box, carries amounts from the attachments into the return,
checks each form against the limits of its instructions and prints the forms
with a preview. zeznik-cli offers the same engine on the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary names: the platform plugin the window program draws with, the fonts its
# pages are laid out in, and Qt's Polish texts of the standard dialogs (files, printing).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package/_cpack)
# The package holds what an installation holds: the files dpkg owns get its permissions.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

add_custom_target(deb
    COMMAND cpack -G DEB --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Building the Debian package into ${PROJECT_BINARY_DIR}/package"
    VERBATIM)
add_dependencies(deb zeznik zeznik-cli odnowik ofertix fiskalo_desktop_files)
