# Text drawing: a 40-character Japanese line, cold and warm glyph cache, and one reveal step.
add_executable(text_bench ${CMAKE_CURRENT_SOURCE_DIR}/text_bench.cpp)
target_link_libraries(text_bench PRIVATE velmora_graphics benchmark::benchmark)
