# The README's pictures: the script that makes them runs on this build (scripts/make-doc-images.sh).
add_test(NAME e2e_doc_images COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/doc_images_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_doc_images PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile>
  TIMEOUT 180 RUN_SERIAL TRUE)
