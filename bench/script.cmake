# The script engine: indexing and parsing a generated 10 MB script.
add_executable(script_bench ${CMAKE_CURRENT_LIST_DIR}/script_bench.cpp)
target_link_libraries(script_bench PRIVATE velmora_script benchmark::benchmark)
