vekora_add_gtest(dictgen_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dictgen_test.cpp ${CMAKE_CURRENT_LIST_DIR}/KkcModel.h
  LIBS vekora_prediction vekora_board vekora_board_panel Qt6::Core ${VEKORA_MARISA_LIB})
target_compile_definitions(dictgen_tests PRIVATE
  VEKORA_DICTGEN="$<TARGET_FILE:vekora_dictgen>"
  VEKORA_BUILD_APP_DIR="${VEKORA_APP_DIR}")
add_dependencies(dictgen_tests vekora_dictgen vekora_system_dictionary)
