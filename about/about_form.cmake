# SPDX-License-Identifier: MIT
# The about window.

# The maker's web site: opened by the link and, with a closing "/", the link's text.
set(VELMORA_ABOUT_URL "https://velmora-qz.example.org" CACHE STRING
  "Web address of the maker's site, shown and opened by the about window")

# The window description gets the address at configure time, escaped for XML.
set(ABOUT_URL_XML "${VELMORA_ABOUT_URL}")
string(REPLACE "&" "&amp;" ABOUT_URL_XML "${ABOUT_URL_XML}")
string(REPLACE "<" "&lt;" ABOUT_URL_XML "${ABOUT_URL_XML}")
string(REPLACE ">" "&gt;" ABOUT_URL_XML "${ABOUT_URL_XML}")
set(about_ui_dir ${CMAKE_CURRENT_BINARY_DIR}/about_ui)
configure_file(${CMAKE_CURRENT_LIST_DIR}/about_form.ui ${about_ui_dir}/about_form.ui @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/about_form.gresource.xml
  ${about_ui_dir}/about_form.gresource.xml COPYONLY)

# Linked as objects, whole: nothing refers to the window's code, which registers itself.
add_library(velmora_about OBJECT ${CMAKE_CURRENT_LIST_DIR}/about_form.cpp)
velmora_add_resources(velmora_about ${about_ui_dir}/about_form.gresource.xml)
target_include_directories(velmora_about PUBLIC ${VELMORA_ROOT})
target_compile_definitions(velmora_about PRIVATE "VELMORA_ABOUT_URL=\"${VELMORA_ABOUT_URL}\"")
target_link_libraries(velmora_about PUBLIC velmora_platform velmora_images velmora_texts)
