# vekora-sysfile: settings files for the whole-program tests and the benchmarks,
# by field name. Built beside the tools, not into the program folder.
add_executable(vekora-sysfile ${CMAKE_CURRENT_LIST_DIR}/sysfile/main.cpp)
target_link_libraries(vekora-sysfile PRIVATE vekora_core)
set(VEKORA_SYSFILE_TOOL ${CMAKE_CURRENT_BINARY_DIR}/vekora-sysfile CACHE INTERNAL "")
