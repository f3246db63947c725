find_package(SDL2 REQUIRED CONFIG)
vekora_add_gtest(platform_joystick_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SdlJoystickReaderTest.cpp
  LIBS vekora_platform_joystick vekora_switches SDL2::SDL2)
