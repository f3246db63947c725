# The default voice set <app>/koe/zirvo, made at build time with the speech engine, and the
# tool itself, which stays in the program folder for the carer's own sets.
vekora_logic_library(vekora_voicegen_lib
  ${CMAKE_CURRENT_LIST_DIR}/voicegen/VoiceSet.cpp ${CMAKE_CURRENT_LIST_DIR}/voicegen/VoiceSet.h)
target_link_libraries(vekora_voicegen_lib PUBLIC vekora_tts Qt6::Core)

add_executable(vekora_voicegen ${CMAKE_CURRENT_LIST_DIR}/voicegen/main.cpp)
target_link_libraries(vekora_voicegen PRIVATE vekora_voicegen_lib vekora_tts vekora_prediction vekora_core)
# In the program folder as sys/vekora-voicegen: a carer makes a voice set of their own with it.
set_target_properties(vekora_voicegen PROPERTIES OUTPUT_NAME vekora-voicegen RUNTIME_OUTPUT_DIRECTORY ${VEKORA_APP_DIR}/sys)

# The set speaks every word of the system dictionary, so it is made after it.
# Runs on every build; the tool itself returns at once when the set is up to date
# (made by this build of the tool, with the same engine and voice, for these words).
set(_vekora_system_dictionary ${VEKORA_APP_DIR}/jisyo/kihon.txt)
add_custom_target(vekora_voice_set ALL
  COMMAND vekora_voicegen ${VEKORA_APP_DIR}/koe/zirvo ${CMAKE_SOURCE_DIR}/third_party/voice
          --dictionary ${_vekora_system_dictionary}
  DEPENDS ${_vekora_system_dictionary}
  COMMENT "Default voice set"
  VERBATIM)
add_dependencies(vekora_voice_set vekora_voicegen vekora_system_dictionary)
