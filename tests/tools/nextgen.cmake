# The general word-pair model generator on a small model of libkkc-data's layout.
vekora_add_gtest(nextgen_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/nextgen_test.cpp ${CMAKE_CURRENT_LIST_DIR}/KkcModel.h
  LIBS vekora_core Qt6::Core ${VEKORA_MARISA_LIB})
target_compile_definitions(nextgen_tests PRIVATE VEKORA_NEXTGEN="$<TARGET_FILE:vekora_nextgen>")
add_dependencies(nextgen_tests vekora_nextgen)
