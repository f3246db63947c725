# Feedback sounds: the cues, the MIDI output and the settings jingle (logic, QtCore only).
vekora_logic_library(vekora_output_feedback
  ${CMAKE_CURRENT_LIST_DIR}/FeedbackSounds.cpp ${CMAKE_CURRENT_LIST_DIR}/FeedbackSounds.h
  ${CMAKE_CURRENT_LIST_DIR}/MidiOut.h)
target_link_libraries(vekora_output_feedback PUBLIC vekora_core Qt6::Core)
