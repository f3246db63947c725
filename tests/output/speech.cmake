vekora_add_gtest(vekora_speech_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpeechOutputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeechRequestTest.cpp
  LIBS vekora_output_speech)
vekora_add_gtest(recorded_phrase_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordedPhraseTest.cpp
  LIBS vekora_output_speech vekora_platform_audio)
