vekora_add_gtest(desktop_entries_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DesktopEntriesTest.cpp
  LIBS vekora_platform_desktop)
