# The documents that go with an installed program (packaging/: the manual page, the copyright
# file, the changelog, the package description) and the Debian package that `cpack -G DEB`
# makes in a build tree. scripts/package-check builds the package as a distribution would and
# runs lintian on it.
include(GNUInstallDirs)
set(tacklet_packaging ${PROJECT_SOURCE_DIR}/packaging)

# The changelog's first entry and the manual page name the version: a new version needs both.
string(REPLACE "." "\\." tacklet_version_regex ${PROJECT_VERSION})
file(STRINGS ${tacklet_packaging}/changelog tacklet_changelog_top LIMIT_COUNT 1)
if(NOT tacklet_changelog_top MATCHES "^tacklet \\(${tacklet_version_regex}\\) ")
    message(FATAL_ERROR "packaging/changelog: the first entry is not for ${PROJECT_VERSION}")
endif()
file(STRINGS ${tacklet_packaging}/tacklet.1 tacklet_man_title REGEX "^\\.TH ")
if(NOT tacklet_man_title MATCHES "\"Tacklet ${tacklet_version_regex}\"")
    message(FATAL_ERROR "packaging/tacklet.1: the title line does not name ${PROJECT_VERSION}")
endif()

# Compressed as Debian wants them: the most, without the file's name and time.
find_program(TACKLET_GZIP gzip REQUIRED)
set(tacklet_docs ${PROJECT_BINARY_DIR}/packaging)
foreach(doc tacklet.1 changelog)
    add_custom_command(OUTPUT ${tacklet_docs}/${doc}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${tacklet_packaging}/${doc} ${tacklet_docs}/${doc}
        COMMAND ${TACKLET_GZIP} -9nf ${tacklet_docs}/${doc}
        DEPENDS ${tacklet_packaging}/${doc}
        VERBATIM)
endforeach()
add_custom_target(tacklet_docs ALL DEPENDS ${tacklet_docs}/tacklet.1.gz ${tacklet_docs}/changelog.gz)

# Debian keeps a package's documents under its own name, whatever the project is called.
set(tacklet_docdir ${CMAKE_INSTALL_DATADIR}/doc/tacklet)
install(FILES ${tacklet_docs}/tacklet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${tacklet_packaging}/copyright ${tacklet_docs}/changelog.gz
        DESTINATION ${tacklet_docdir})

# The libraries come from the program's links (shlibdeps); the Japanese font is not linked, so
# it is named here. The program needs no Wayland plugin: on Wayland it runs through XWayland.
# Japanese input needs an input method; Qt's own libraries speak to IBus, Fcitx 5 needs its
# Qt 6 module.
set(CPACK_PACKAGE_NAME tacklet)
set(CPACK_PACKAGE_VENDOR "The Tacklet developers")
set(CPACK_PACKAGE_CONTACT "The Tacklet developers <tacklet@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sticky memos for the desktop")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${tacklet_packaging}/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6 | ibus")
include(CPack)
