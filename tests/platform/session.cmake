vekora_add_gtest(session_end_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SessionEndTest.cpp
  LIBS vekora_platform_session vekora_platform_lifeline Qt6::Core)

vekora_add_gtest(platform_session_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceTest.cpp
  LIBS vekora_platform_session vekora_core)
