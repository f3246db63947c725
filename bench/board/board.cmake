add_executable(bench_switch_to_highlight SwitchToHighlight.cpp)
target_link_libraries(bench_switch_to_highlight PRIVATE vekora_board_ui vekora_board Qt6::Widgets)

add_executable(bench_pixelwait pixelwait.c)
target_link_libraries(bench_pixelwait PRIVATE X11)

add_executable(bench_windowwait windowwait.c)
target_link_libraries(bench_windowwait PRIVATE X11)

add_executable(bench_switchpress switchpress.c)
find_library(VEKORA_XDAMAGE_LIB Xdamage REQUIRED)
target_link_libraries(bench_switchpress PRIVATE X11 ${VEKORA_XTST_LIB} ${VEKORA_XDAMAGE_LIB})

add_executable(bench_wakechain wakechain.c)
