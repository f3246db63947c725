add_test(NAME e2e_carer COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/carer_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_carer PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE)
