# Logic libraries may use QtCore only; widgets live in separate *_ui targets.
# This check fails the configure step if a logic target links QtWidgets/QtGui.
function(vekora_logic_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY VEKORA_LOGIC_TARGETS ${name})
endfunction()

function(vekora_check_logic_targets)
  get_property(targets GLOBAL PROPERTY VEKORA_LOGIC_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(libs ${t} LINK_LIBRARIES)
    foreach(l IN LISTS libs)
      if(l MATCHES "Qt6?::(Widgets|Gui)")
        message(FATAL_ERROR "logic target ${t} links ${l}; keep widgets in a *_ui target")
      endif()
    endforeach()
  endforeach()
endfunction()

# A GoogleTest executable, registered with CTest. Runs headless.
function(vekora_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vekora_test_fakes GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  # Whole-program tests drive X servers, input methods and the clipboard: one at a time.
  set(serial FALSE)
  if("e2e" IN_LIST T_LABELS)
    set(serial TRUE)
  endif()
  # The environment rides on the emulator property: gtest_discover_tests keeps
  # only the first item of a list-valued ENVIRONMENT property.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;VEKORA_APP_DIR=${VEKORA_APP_DIR};VEKORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES
      LABELS "${T_LABELS}"
      RUN_SERIAL ${serial}
      TIMEOUT 300)
endfunction()
