# Windows parked off the screen between uses, kept out of view under a window manager.
add_library(vekora_parking STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ParkedWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/ParkedWindow.h)
target_include_directories(vekora_parking PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vekora_parking PUBLIC Qt6::Widgets)
