vekora_add_gtest(tools_cuegen_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CueSynthTest.cpp
  LIBS vekora_cue_synth)
add_dependencies(tools_cuegen_tests vekora_cues)
target_compile_definitions(tools_cuegen_tests PRIVATE VEKORA_BUILD_APP_DIR="${VEKORA_APP_DIR}")
