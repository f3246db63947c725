# The clipboard port over QClipboard (Qt Gui), with its own X11 read that cannot hang.
add_library(vekora_platform_clipboard STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QtClipboard.cpp ${CMAKE_CURRENT_LIST_DIR}/QtClipboard.h)
target_include_directories(vekora_platform_clipboard PUBLIC ${CMAKE_SOURCE_DIR})
pkg_check_modules(VEKORA_CLIPBOARD_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(vekora_platform_clipboard PUBLIC vekora_core Qt6::Gui PRIVATE PkgConfig::VEKORA_CLIPBOARD_XCB)
