# Whole-program tests of the keyboard modes under Xvfb with a JIS keyboard map.
add_executable(keyboard_target ${CMAKE_CURRENT_LIST_DIR}/keyboard_target.c)
target_link_libraries(keyboard_target PRIVATE ${VEKORA_X11_LIB})

add_executable(keyboard_harness ${CMAKE_CURRENT_LIST_DIR}/keyboard_harness.cpp)
target_link_libraries(keyboard_harness PRIVATE vekora_x11_ui vekora_core Qt6::Widgets)

# A Qt text field that types through the input method.
add_executable(keyboard_im_target ${CMAKE_CURRENT_LIST_DIR}/keyboard_im_target.cpp)
target_link_libraries(keyboard_im_target PRIVATE Qt6::Widgets)

vekora_add_gtest(keyboard_e2e_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_e2e_test.cpp
  LIBS vekora_x11 vekora_board vekora_core ${VEKORA_XTST_LIB} ${VEKORA_X11_LIB}
  LABELS e2e)
target_compile_definitions(keyboard_e2e_tests PRIVATE
  KEYBOARD_TARGET="$<TARGET_FILE:keyboard_target>"
  KEYBOARD_HARNESS="$<TARGET_FILE:keyboard_harness>"
  KEYBOARD_IM_TARGET="$<TARGET_FILE:keyboard_im_target>"
  VEKORA_APP_DIR="${VEKORA_APP_DIR}"
  VEKORA_SYSFILE_TOOL="$<TARGET_FILE:vekora-sysfile>")
add_dependencies(keyboard_e2e_tests keyboard_target keyboard_harness keyboard_im_target vekora vekora-sysfile)
