# The clipboard port over QClipboard (Qt Gui).
add_library(vekora_platform_clipboard STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QtClipboard.cpp ${CMAKE_CURRENT_LIST_DIR}/QtClipboard.h)
target_include_directories(vekora_platform_clipboard PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vekora_platform_clipboard PUBLIC vekora_core Qt6::Gui)
