# sound_bench: one tick of the mixer with the four channels playing, and one segment refill
# from a wave file and from an Ogg stream (the work of a streaming thread every quarter second),
# and the opening of a long wave file that must be converted.
add_executable(sound_bench ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp)
target_link_libraries(sound_bench PRIVATE velmora_sound benchmark::benchmark)
