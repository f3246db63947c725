# Speech output: the internal voice, clipboard output and the request channel to rudora.
vekora_logic_library(vekora_output_speech
  ${CMAKE_CURRENT_LIST_DIR}/SpeechOutput.cpp ${CMAKE_CURRENT_LIST_DIR}/SpeechOutput.h
  ${CMAKE_CURRENT_LIST_DIR}/SpeechRequest.cpp ${CMAKE_CURRENT_LIST_DIR}/SpeechRequest.h
  ${CMAKE_CURRENT_LIST_DIR}/ScanVoice.cpp ${CMAKE_CURRENT_LIST_DIR}/ScanVoice.h
  ${CMAKE_CURRENT_LIST_DIR}/SpeechProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/SpeechProgram.h
)
target_link_libraries(vekora_output_speech PUBLIC vekora_core Qt6::Core)
