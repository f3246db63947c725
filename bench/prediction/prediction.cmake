add_executable(bench_prediction ${CMAKE_CURRENT_LIST_DIR}/PredictionBench.cpp)
target_link_libraries(bench_prediction PRIVATE vekora_prediction benchmark::benchmark benchmark::benchmark_main)
target_include_directories(bench_prediction PRIVATE ${CMAKE_SOURCE_DIR})
