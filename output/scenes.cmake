# Phrase scenes and the word log (logic, QtCore only).
vekora_logic_library(vekora_output_wordlog
  ${CMAKE_CURRENT_LIST_DIR}/WordLog.cpp ${CMAKE_CURRENT_LIST_DIR}/WordLog.h)
target_link_libraries(vekora_output_wordlog PUBLIC vekora_core)

vekora_logic_library(vekora_output_scenes
  ${CMAKE_CURRENT_LIST_DIR}/Scenes.cpp ${CMAKE_CURRENT_LIST_DIR}/Scenes.h)
target_link_libraries(vekora_output_scenes PUBLIC vekora_core)
