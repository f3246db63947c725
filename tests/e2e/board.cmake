add_test(NAME e2e_board COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/board_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_board PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile> TIMEOUT 180 RUN_SERIAL TRUE)

add_test(NAME e2e_keyboard_board
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/keyboard_board_test.sh ${VEKORA_APP_DIR} $<TARGET_FILE:keyboard_target>)
set_tests_properties(e2e_keyboard_board PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile> TIMEOUT 120 RUN_SERIAL TRUE)

add_test(NAME e2e_board_ending COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/board_ending_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_board_ending PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile> TIMEOUT 240 RUN_SERIAL TRUE)

add_test(NAME e2e_dwell COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dwell_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_dwell PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile> TIMEOUT 180 RUN_SERIAL TRUE)
add_test(NAME e2e_keeps_going COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/keeps_going_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_keeps_going PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile> TIMEOUT 180 RUN_SERIAL TRUE)
