# X11 adapters of the keyboard modes: XTest key events and typing, EWMH window
# tracking, no-focus windows.
find_library(VEKORA_XTST_LIB Xtst REQUIRED)
find_library(VEKORA_X11_LIB X11 REQUIRED)
add_library(vekora_x11 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/X11Keys.cpp ${CMAKE_CURRENT_LIST_DIR}/X11Keys.h)
target_include_directories(vekora_x11 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vekora_x11 PUBLIC vekora_keyboard Qt6::Core PRIVATE ${VEKORA_XTST_LIB} ${VEKORA_X11_LIB})

# Text2 as the input-method probe's box moves the X focus: it lives here too.
add_library(vekora_x11_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/X11NoFocus.cpp ${CMAKE_CURRENT_LIST_DIR}/X11NoFocus.h
  ${CMAKE_CURRENT_LIST_DIR}/ImeProbeLineEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/ImeProbeLineEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/X11KeyboardKit.cpp ${CMAKE_CURRENT_LIST_DIR}/X11KeyboardKit.h)
target_include_directories(vekora_x11_ui PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vekora_x11_ui PUBLIC vekora_keyboard vekora_x11 Qt6::Widgets)
