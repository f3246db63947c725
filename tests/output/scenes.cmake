# Tests of the word log and the phrase scenes.
vekora_add_gtest(wordlog_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WordLogTest.cpp
  LIBS vekora_output_wordlog)
vekora_add_gtest(scenes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScenesTest.cpp
  LIBS vekora_output_scenes)

