# Tests of the word log, the phrase scenes and the panel processing.
vekora_add_gtest(wordlog_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WordLogTest.cpp
  LIBS vekora_output_wordlog)
vekora_add_gtest(scenes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScenesTest.cpp
  LIBS vekora_output_scenes)

# Until the board folder brings it in, the panel library is added from here.
if(NOT TARGET vekora_board_panel)
  add_subdirectory(${CMAKE_SOURCE_DIR}/board/panel ${CMAKE_BINARY_DIR}/board/panel)
endif()
vekora_add_gtest(panel_processing_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PanelProcessingTest.cpp
  LIBS vekora_board_panel)
