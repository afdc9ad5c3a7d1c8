# SPDX-License-Identifier: MIT
# The main window and the program.
add_library(velmora_main_form STATIC ${CMAKE_CURRENT_LIST_DIR}/main_form.cpp)
velmora_add_resources(velmora_main_form ${CMAKE_CURRENT_LIST_DIR}/main_form.gresource.xml)
target_include_directories(velmora_main_form PUBLIC ${VELMORA_ROOT})
target_link_libraries(velmora_main_form PUBLIC
  velmora_platform velmora_entry velmora_texts calculators velmora_images)

add_executable(velmora-qz ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(velmora-qz PRIVATE velmora_main_form velmora_about)
# The program sits at build/velmora-qz, whatever folder its sources are in.
set_target_properties(velmora-qz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
