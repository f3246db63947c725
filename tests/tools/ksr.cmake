# vekora-ksr: the figures it prints for a small dictionary worked out by hand.
vekora_add_gtest(ksr_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ksr_test.cpp
  LIBS vekora_core Qt6::Core)
target_compile_definitions(ksr_tests PRIVATE
  VEKORA_KSR="$<TARGET_FILE:vekora-ksr>"
  VEKORA_BUILD_APP_DIR="${VEKORA_APP_DIR}")
add_dependencies(ksr_tests vekora-ksr vekora_system_dictionary)
