vekora_add_gtest(keyboard_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardKeysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImeControlTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardWindowTrackerTest.cpp
  LIBS vekora_keyboard)
