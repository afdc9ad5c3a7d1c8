# SPDX-License-Identifier: MIT
# The platform layer's widget part, over GTK 2.
add_library(velmora_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessible_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fit_to_content.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_scale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_url.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unique_instance.cpp)
target_include_directories(velmora_platform PUBLIC ${VELMORA_ROOT})
target_link_libraries(velmora_platform PUBLIC velmora_platform_core PkgConfig::GTK2)

# velmora_add_resources(<target> <resources.xml>): compiles the GResource bundle described by
# the XML (files relative to its folder) into the target. Its getter is <stem>_get_resource(),
# <stem> being the XML's name up to the first dot. Malformed XML fails the build.
function(velmora_add_resources target xml)
  get_filename_component(dir ${xml} DIRECTORY)
  get_filename_component(stem ${xml} NAME_WE)
  string(MAKE_C_IDENTIFIER ${stem} cname)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${stem}_resources.c)
  execute_process(
    COMMAND ${GLIB_COMPILE_RESOURCES} --generate-dependencies --sourcedir=${dir} ${xml}
    OUTPUT_VARIABLE deps OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" deps "${deps}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${GLIB_COMPILE_RESOURCES} --generate-source --c-name=${cname} --sourcedir=${dir} --target=${out} ${xml}
    DEPENDS ${xml} ${deps}
    COMMENT "Compiling resources ${stem}")
  target_sources(${target} PRIVATE ${out})
endfunction()
