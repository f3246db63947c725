# The default voice set: the generator's sound processing, and the set the build made.
vekora_add_gtest(vekora_voicegen_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/voicegen_test.cpp
  LIBS vekora_voicegen_lib vekora_tts vekora_output_speech vekora_prediction vekora_settings_logic vekora_core)
target_compile_definitions(vekora_voicegen_tests PRIVATE VEKORA_TEST_APP_DIR="${VEKORA_APP_DIR}")
add_dependencies(vekora_voicegen_tests vekora_voice_set)
target_compile_definitions(vekora_voicegen_tests PRIVATE VEKORA_VOICEGEN_PATH="$<TARGET_FILE:vekora_voicegen>")
