# audio_bench: what opening the window build's audio output costs on a machine without a sound
# device (SDL finds no output and the game plays silently).
if(TARGET velmora_platform_sdl)
  add_executable(audio_bench ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp)
  target_link_libraries(audio_bench PRIVATE velmora_platform_sdl benchmark::benchmark)
endif()
