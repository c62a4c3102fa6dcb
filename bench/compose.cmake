# Frame composition: one tick of a typical scene and of the worst case (all 50 layers changed).
add_executable(compose_bench ${CMAKE_CURRENT_SOURCE_DIR}/compose_bench.cpp)
target_link_libraries(compose_bench PRIVATE velmora_layers benchmark::benchmark)
