add_test(NAME e2e_phrases COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/phrases_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_phrases PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile> TIMEOUT 240 RUN_SERIAL TRUE)
