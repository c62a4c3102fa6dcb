# The interpreter: a script loop that never waits, ended by the bound on commands.
add_executable(interpreter_bench ${CMAKE_CURRENT_LIST_DIR}/interpreter_bench.cpp)
target_link_libraries(interpreter_bench PRIVATE velmora_commands benchmark::benchmark)
