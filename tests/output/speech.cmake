vekora_add_gtest(vekora_speech_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpeechOutputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeechRequestTest.cpp
  LIBS vekora_output_speech)
