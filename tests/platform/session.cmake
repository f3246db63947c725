add_executable(linked_child ${CMAKE_CURRENT_LIST_DIR}/linked_child.cpp)
target_link_libraries(linked_child PRIVATE vekora_platform_lifeline)
target_include_directories(linked_child PRIVATE ${CMAKE_SOURCE_DIR})

vekora_add_gtest(session_end_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SessionEndTest.cpp
  LIBS vekora_platform_session vekora_platform_lifeline Qt6::Core)
target_compile_definitions(session_end_tests PRIVATE LINKED_CHILD="$<TARGET_FILE:linked_child>")
add_dependencies(session_end_tests linked_child)

vekora_add_gtest(platform_session_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceTest.cpp
  LIBS vekora_platform_session vekora_core)
