# The cue sounds and the call bell, synthesised: plain C++, so the build can run
# it early to make <app>/sys's WAV files, and the bell can ring without its file.
add_library(vekora_cue_synth STATIC ${CMAKE_CURRENT_LIST_DIR}/CueSynth.cpp ${CMAKE_CURRENT_LIST_DIR}/CueSynth.h)
target_include_directories(vekora_cue_synth PUBLIC ${CMAKE_SOURCE_DIR})

# Feedback sounds: the cues, the MIDI output, the settings jingle and the call bell (logic, QtCore only).
vekora_logic_library(vekora_output_feedback
  ${CMAKE_CURRENT_LIST_DIR}/FeedbackSounds.cpp ${CMAKE_CURRENT_LIST_DIR}/FeedbackSounds.h
  ${CMAKE_CURRENT_LIST_DIR}/MidiOut.h
  ${CMAKE_CURRENT_LIST_DIR}/CallBell.cpp ${CMAKE_CURRENT_LIST_DIR}/CallBell.h)
# The generated bell rings when the bell file cannot be played.
target_link_libraries(vekora_output_feedback PUBLIC vekora_core Qt6::Core PRIVATE vekora_cue_synth)
