# SPDX-License-Identifier: MIT
# The installed program: the tree `cmake --install` lays out, its menu entry, AppStream file,
# manual page, copyright file and changelog, and the program started the way the menu entry
# says; the licence notice of every tracked file. Building and installing the .deb is
# tests/packaging/check-deb, outside the suite (it runs cpack and lintian and, with --install,
# apt).
include(${VELMORA_ROOT}/tests/process/process_harness.cmake)
velmora_test(packaging_test PROCESS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/packaging_test.cpp
  LIBS velmora_process_harness PkgConfig::GTK2)
target_compile_definitions(packaging_test PRIVATE
  VELMORA_SOURCE_ROOT="${VELMORA_ROOT}"
  VELMORA_BUILD_DIR="${CMAKE_BINARY_DIR}"
  VELMORA_CMAKE="${CMAKE_COMMAND}"
  VELMORA_MAKE_IMAGES="$<TARGET_FILE:velmora_make_images>"
  VELMORA_DEBIAN_CHANGELOG="$<TARGET_FILE:velmora_debian_changelog>"
  VELMORA_ABOUT_URL="${VELMORA_ABOUT_URL}"
  VELMORA_VERSION="${PROJECT_VERSION}")
# The test installs what the build made: the program and the changelog must be built first.
add_dependencies(packaging_test velmora-qz velmora_make_images velmora_changelog)
