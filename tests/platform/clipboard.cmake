# The clipboard port over QClipboard.
vekora_add_gtest(vekora_clipboard_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtClipboardTest.cpp
  LIBS vekora_platform_clipboard vekora_output_speech Qt6::Widgets)
