# SPDX-License-Identifier: MIT
# The windows' layout under several desktops: one test binary, run once per row of the table,
# each on its own Xvfb with a settings daemon publishing the row's resolution and font.
velmora_test(layout_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
  LIBS velmora_main_form velmora_about)
set_tests_properties(layout_test PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LANG=fr_FR.UTF-8;LC_ALL=;VELMORA_EXPECTED_SCALE=1")

# name | dots per inch | font | language | expected scale ("" where the screen decides) | screen |
# folder of the catalogues (the project root's Languages/ when empty)
set(layout_desktops
  "96dpi|96|Sans 10|fr_FR.UTF-8|1||"
  "120dpi|120|Sans 10|fr_FR.UTF-8|1.25||"
  "144dpi|144|Sans 10|fr_FR.UTF-8|1.5||"
  "192dpi|192|Sans 10|fr_FR.UTF-8|2||"
  "14pt|96|Sans 14|fr_FR.UTF-8|1.4||"
  "8pt|96|Sans 8|fr_FR.UTF-8|1||"
  "20px|96|Sans 20px|fr_FR.UTF-8|1.5||"
  "de-96dpi|96|Sans 10|de_DE.UTF-8|1||"
  "de-144dpi|144|Sans 10|de_DE.UTF-8|1.5||"
  "de-192dpi|192|Sans 10|de_DE.UTF-8|2||"
  "de-14pt|96|Sans 14|de_DE.UTF-8|1.4||"
  "192dpi-small-screen|192|Sans 10|fr_FR.UTF-8||1024x768x24|"
  "long-texts-96dpi|96|Sans 10|en_GB.UTF-8|1||tests/app/long_texts"
  "long-texts-144dpi|144|Sans 10|en_GB.UTF-8|1.5||tests/app/long_texts"
)
foreach(row ${layout_desktops})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 dpi)
  list(GET fields 2 font)
  list(GET fields 3 language)
  list(GET fields 4 scale)
  list(GET fields 5 screen)
  list(GET fields 6 catalogues)
  math(EXPR xft_dpi "${dpi} * 1024")
  set(settings ${CMAKE_CURRENT_BINARY_DIR}/xsettings-${name}.conf)
  file(WRITE ${settings} "Xft/DPI ${xft_dpi}\nGtk/FontName \"${font}\"\n")
  set(test layout_test_${name})
  add_test(NAME ${test}
    COMMAND ${VELMORA_ROOT}/scripts/with-xvfb $<TARGET_FILE:layout_test>)
  set_tests_properties(${test} PROPERTIES WORKING_DIRECTORY ${VELMORA_ROOT}/${catalogues} TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;VELMORA_XSETTINGS=${settings};LANG=${language};LC_ALL=;LC_MESSAGES=;VELMORA_EXPECTED_SCALE=${scale};VELMORA_XVFB_SCREEN=${screen}")
endforeach()
