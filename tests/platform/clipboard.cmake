# The clipboard port over QClipboard.
vekora_add_gtest(vekora_clipboard_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtClipboardTest.cpp
  LIBS vekora_platform_clipboard vekora_output_speech Qt6::Widgets)

# The same port on a real X server (Xvfb), against xclip as the other program.
vekora_add_gtest(clipboard_x11_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClipboardX11Test.cpp
  LIBS vekora_platform_clipboard Qt6::Gui
  LABELS e2e)
