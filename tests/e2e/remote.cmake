add_test(NAME e2e_remote COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/remote_test.sh ${VEKORA_APP_DIR})
set_tests_properties(e2e_remote PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile> TIMEOUT 400 RUN_SERIAL TRUE)
