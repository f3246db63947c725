# Tests of the word log, the phrase scenes and the panel processing.
vekora_add_gtest(wordlog_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WordLogTest.cpp
  LIBS vekora_output_wordlog)
vekora_add_gtest(scenes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScenesTest.cpp
  LIBS vekora_output_scenes)

vekora_add_gtest(panel_processing_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PanelProcessingTest.cpp
  LIBS vekora_board_panel)
