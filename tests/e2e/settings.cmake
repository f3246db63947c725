add_test(NAME e2e_settings COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/settings_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_settings PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
