add_test(NAME e2e_foundation COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/foundation_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_foundation PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE)
