# The about window.
add_library(velmora_about STATIC ${CMAKE_CURRENT_LIST_DIR}/about_form.cpp)
velmora_add_resources(velmora_about ${CMAKE_CURRENT_LIST_DIR}/about_form.gresource.xml)
target_include_directories(velmora_about PUBLIC ${VELMORA_ROOT})
target_link_libraries(velmora_about PUBLIC velmora_platform velmora_images)
