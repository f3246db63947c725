vekora_add_gtest(x11_adapter_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/X11WindowSystemTest.cpp
  LIBS vekora_x11 vekora_core ${VEKORA_X11_LIB}
  LABELS e2e)
target_compile_definitions(x11_adapter_tests PRIVATE KEYBOARD_TARGET="$<TARGET_FILE:keyboard_target>")
add_dependencies(x11_adapter_tests keyboard_target)
