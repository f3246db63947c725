vekora_logic_library(vekora_platform_session SingleInstance.cpp SingleInstance.h SessionServices.cpp SessionServices.h
  TerminationSignals.cpp TerminationSignals.h)
target_link_libraries(vekora_platform_session PUBLIC vekora_core Qt6::DBus)

# The board's lifeline to rudora; rudora links it too, so it stays free of D-Bus.
vekora_logic_library(vekora_platform_lifeline
  Lifeline.cpp Lifeline.h)
target_link_libraries(vekora_platform_lifeline PUBLIC vekora_core Qt6::Core)

# The X display through xcb: noticing a broken connection, and the panels drawn
# by the server.
pkg_check_modules(VEKORA_XCB REQUIRED IMPORTED_TARGET xcb xcb-shm)
add_library(vekora_platform_display STATIC
  DisplayCheck.cpp DisplayCheck.h DisplayLossWatch.cpp DisplayLossWatch.h PanelCanvas.h X11PanelCanvas.cpp X11PanelCanvas.h)
target_include_directories(vekora_platform_display PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vekora_platform_display PUBLIC Qt6::Gui PRIVATE PkgConfig::VEKORA_XCB)
