# Logic libraries may use QtCore only; widgets live in separate *_ui targets.
# This check fails the configure step if a logic target links QtWidgets/QtGui.
function(vekora_logic_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY VEKORA_LOGIC_TARGETS ${name})
endfunction()

# Follows a target's links through every library it brings in, so a logic
# target that reaches QtWidgets/QtGui through another library fails as well.
function(_vekora_links_of target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
    endif()
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${t} ${prop})
      foreach(l IN LISTS libs)
        # $<LINK_ONLY:X> and similar wrappers still link X.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" l "${l}")
        if(l AND NOT l MATCHES "^\\$<" AND NOT l MATCHES "^-")
          list(APPEND queue ${l})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(vekora_check_logic_targets)
  get_property(targets GLOBAL PROPERTY VEKORA_LOGIC_TARGETS)
  foreach(t IN LISTS targets)
    _vekora_links_of(${t} links)
    foreach(l IN LISTS links)
      if(l MATCHES "^Qt6?::(Widgets|Gui)$")
        message(FATAL_ERROR "logic target ${t} links ${l} (directly or through another library); keep widgets in a *_ui target")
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
  # Unit tests also carry "quick": `ctest -L quick` runs them alone.
  if(NOT T_LABELS)
    set(T_LABELS unit quick)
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
  # gtest_discover_tests flattens its PROPERTIES into one list, so a second label
  # would be read as a property name: it is given the first label, and a script
  # CTest reads after the discovered tests sets them all.
  list(GET T_LABELS 0 first_label)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES
      LABELS ${first_label}
      RUN_SERIAL ${serial}
      TIMEOUT 300)
  list(LENGTH T_LABELS label_count)
  if(label_count GREATER 1)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file}
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()
