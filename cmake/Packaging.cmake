# Installing and packaging: `cmake --install` puts the installer and the skin preview
# under the prefix with a desktop entry, an icon and a manual page; `cpack -G DEB` from a
# Release build makes tessaly-setup_<version>_amd64.deb, its library dependencies found
# by dpkg-shlibdeps.

include(GNUInstallDirs)

foreach(program tessaly-setup skin-preview)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging_dir}/tessaly-setup.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/tessaly-setup.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants manual pages compressed; the version in the page comes from the project.
set(manual ${CMAKE_BINARY_DIR}/packaging/tessaly-setup.1)
configure_file(${packaging_dir}/tessaly-setup.1 ${manual} @ONLY)
file(ARCHIVE_CREATE OUTPUT ${manual}.gz PATHS ${manual} FORMAT raw COMPRESSION GZip)
install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME tessaly-setup)
set(CPACK_PACKAGE_VENDOR "VarnholtSoft")
set(CPACK_PACKAGE_CONTACT "Tessaly Setup maintainers <tessaly-setup@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Web installer for the Tessaly desktop product")
set(CPACK_PACKAGE_DESCRIPTION
    "Downloads the Tessaly setup package over HTTP(S), removes an earlier installation,\nruns the package and records the installation. Runs without a window with -silent.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening addresses in the browser, the folder picker, the skin's CJK font: the program
# runs without them, with less.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, zenity, fonts-noto-cjk")
include(CPack)
