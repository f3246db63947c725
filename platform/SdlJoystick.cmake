# The first joystick as the two switches (SDL2).
find_package(SDL2 REQUIRED CONFIG)
add_library(vekora_platform_joystick STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SdlJoystickReader.cpp ${CMAKE_CURRENT_LIST_DIR}/SdlJoystickReader.h)
target_include_directories(vekora_platform_joystick PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vekora_platform_joystick PUBLIC vekora_switches Qt6::Core PRIVATE SDL2::SDL2)
