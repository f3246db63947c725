# Keyboard output and input-method control (logic, QtCore only).
vekora_logic_library(vekora_keyboard
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardKeys.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardKeys.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardOutput.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardOutput.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardWindowTracker.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardWindowTracker.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardMode.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardMode.h
  ${CMAKE_CURRENT_LIST_DIR}/ImeControl.cpp ${CMAKE_CURRENT_LIST_DIR}/ImeControl.h
)
target_link_libraries(vekora_keyboard PUBLIC vekora_core Qt6::Core)
