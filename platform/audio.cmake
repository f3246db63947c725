# The audio output (SDL2) with the FluidSynth MIDI synthesizer mixed in.
find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(VEKORA_FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)

add_library(vekora_platform_audio STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SdlAudioOutput.cpp ${CMAKE_CURRENT_LIST_DIR}/SdlAudioOutput.h
  ${CMAKE_CURRENT_LIST_DIR}/FluidSynthMidi.cpp ${CMAKE_CURRENT_LIST_DIR}/FluidSynthMidi.h
  ${CMAKE_SOURCE_DIR}/output/MidiOut.h)
target_include_directories(vekora_platform_audio PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vekora_platform_audio PUBLIC vekora_core Qt6::Core PRIVATE SDL2::SDL2 PkgConfig::VEKORA_FLUIDSYNTH)
