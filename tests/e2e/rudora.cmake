# rudora as a person's programs meet it: under Xvfb, with xclip writing and
# reading the clipboard and SDL's disk driver taking the sound.
vekora_add_gtest(rudora_e2e_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rudora_e2e_test.cpp
  LIBS Qt6::Core
  LABELS e2e)
target_compile_definitions(rudora_e2e_tests PRIVATE RUDORA_PATH="$<TARGET_FILE:rudora>")
add_dependencies(rudora_e2e_tests rudora)
