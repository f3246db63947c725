find_package(SDL2 REQUIRED CONFIG)
vekora_add_gtest(platform_audio_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SdlAudioOutputTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FluidSynthMidiTest.cpp
  LIBS vekora_platform_audio SDL2::SDL2)
