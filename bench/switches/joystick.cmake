find_package(SDL2 REQUIRED CONFIG)
add_executable(bench_switches_joystick ${CMAKE_CURRENT_LIST_DIR}/JoystickBench.cpp)
target_include_directories(bench_switches_joystick PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(bench_switches_joystick PRIVATE vekora_platform_joystick vekora_switches vekora_core SDL2::SDL2
  benchmark::benchmark benchmark::benchmark_main)
