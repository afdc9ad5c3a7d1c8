# SPDX-License-Identifier: MIT
# Installation (`cmake --install`, honouring CMAKE_INSTALL_PREFIX, --prefix and DESTDIR) and the
# Debian package (`cpack -G DEB` in the build folder).
if(NOT TARGET velmora-qz)
  return()
endif()
include(GNUInstallDirs)

# Reverse-DNS name of the maker's domain, velmora-qz.example.org (AppStream wants "_" for "-").
set(VELMORA_APP_ID "org.example.velmora_qz")
if(NOT DEFINED VELMORA_ABOUT_URL)
  set(VELMORA_ABOUT_URL "https://velmora-qz.example.org")
endif()
# The README screenshots as published on the maker's site (AppStream takes web addresses only).
string(REGEX REPLACE "/$" "" VELMORA_SCREENSHOTS_URL "${VELMORA_ABOUT_URL}")
string(APPEND VELMORA_SCREENSHOTS_URL "/screenshots")

set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(icon_sizes 48 64 128 256)

# Folders first, readable by every user whatever the installer's umask: CMake's own default
# directory permissions go through the umask.
set(install_dirs
  ${CMAKE_INSTALL_BINDIR}
  ${CMAKE_INSTALL_DATADIR}/velmora-qz/Languages
  ${CMAKE_INSTALL_DATADIR}/applications
  ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${icon_sizes})
  list(APPEND install_dirs ${icon_dir}/${size}x${size}/apps)
endforeach()
install(CODE "
  set(VELMORA_INSTALL_DIRS \"${install_dirs}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/make_directories.cmake\")
")

install(TARGETS velmora-qz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The catalogues are read from ./Languages/ under the working directory; the menu entry starts
# the program in this folder. The template goes along for whoever adds a language.
install(DIRECTORY ${VELMORA_ROOT}/Languages/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora-qz/Languages
  FILES_MATCHING PATTERN "Velmora_qz.*.po" PATTERN "Velmora_qz.pot")

# The icon is the logo: its own file at 64 x 64, the generator's other sizes beside it.
install(FILES ${VELMORA_ROOT}/images/logo-64.png
  DESTINATION ${icon_dir}/64x64/apps RENAME velmora-qz.png)
foreach(size 48 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/hicolor/${size}x${size}/apps/velmora-qz.png
    DESTINATION ${icon_dir}/${size}x${size}/apps)
endforeach()

# The menu entry names folders of the installation, known for sure only when installing.
install(CODE "
  set(VELMORA_ENTRY_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/velmora-qz.desktop.in\")
  set(VELMORA_ENTRY_FILE \"${VELMORA_APP_ID}.desktop\")
  set(VELMORA_ENTRY_STAGING \"${CMAKE_BINARY_DIR}/packaging/desktop-entry\")
  set(VELMORA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(VELMORA_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cmake\")
")

configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora-qz.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# ---- Debian package: cpack -G DEB ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-qz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora.qz developers")
set(CPACK_PACKAGE_CONTACT "Velmora.qz developers <maintainers@velmora-qz.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELMORA_ABOUT_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for model-railway hobbyists")
set(CPACK_PACKAGE_DESCRIPTION
  "A small, fast desktop calculator with a French interface, in four tabs: scale
conversion between real and model sizes for fifteen scales, rail height from
rail code, the series resistor of an LED (optionally snapped to E24) and the
resistor that makes an LM317 or a 78xx regulator a voltage or current source.

Its main texts are translated into English, German, Dutch, Spanish and Italian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the program really links (dpkg-shlibdeps), not a hand list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
