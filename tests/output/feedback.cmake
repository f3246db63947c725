vekora_add_gtest(output_feedback_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FeedbackSoundsTest.cpp
  LIBS vekora_output_feedback vekora_platform_audio)
vekora_add_gtest(output_callbell_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CallBellTest.cpp
  LIBS vekora_output_feedback vekora_platform_audio vekora_cue_synth)
