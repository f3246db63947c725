# vekora-ksr: what word prediction saves on a file of sentences, in the program folder's sys/.
# It plays the board's panels, so it stands above both the board and prediction.
vekora_logic_library(vekora_ksr_lib
  ${CMAKE_CURRENT_LIST_DIR}/ksr/KeystrokeSaving.cpp ${CMAKE_CURRENT_LIST_DIR}/ksr/KeystrokeSaving.h)
target_link_libraries(vekora_ksr_lib PUBLIC vekora_prediction vekora_board vekora_board_panel)

add_executable(vekora-ksr ${CMAKE_CURRENT_LIST_DIR}/ksr/main.cpp)
target_link_libraries(vekora-ksr PRIVATE vekora_ksr_lib)
set_target_properties(vekora-ksr PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VEKORA_APP_DIR}/sys)
