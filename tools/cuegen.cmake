# The cue sounds and the call bell of <app>/sys, made at build time by our own generator.
add_executable(vekora_cuegen ${CMAKE_CURRENT_LIST_DIR}/cuegen/main.cpp)
target_link_libraries(vekora_cuegen PRIVATE vekora_cue_synth)

set(_vekora_cue_files)
foreach(_cue st1b st2 st4 st5 st6a st7 bell)
  list(APPEND _vekora_cue_files ${VEKORA_APP_DIR}/sys/${_cue}.wav)
endforeach()
add_custom_command(
  OUTPUT ${_vekora_cue_files}
  COMMAND vekora_cuegen ${VEKORA_APP_DIR}/sys
  DEPENDS vekora_cuegen
  COMMENT "Generating the cue sounds"
  VERBATIM)
add_custom_target(vekora_cues ALL DEPENDS ${_vekora_cue_files})
