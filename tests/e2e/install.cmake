add_test(NAME e2e_install COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_install PROPERTIES LABELS e2e TIMEOUT 300 RUN_SERIAL TRUE)

add_test(NAME e2e_crash_restart COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/crash_restart_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_crash_restart PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE)
