# SPDX-License-Identifier: MIT
# The interface texts, the applying rule, and the catalogues shipped in Languages/.
velmora_test(translation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/translation_test.cpp
  LIBS velmora_translation PkgConfig::GLIB)
velmora_test(translation_catalogues_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/translation_catalogues_test.cpp
  LIBS velmora_translation PkgConfig::GLIB)
target_compile_definitions(translation_catalogues_test PRIVATE
  VELMORA_LANGUAGES="${VELMORA_ROOT}/Languages")
