add_test(NAME e2e_prediction COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/prediction_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_prediction PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile> TIMEOUT 240 RUN_SERIAL TRUE)
