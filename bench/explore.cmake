# The explorer: ten choices in a row through a shared middle (1024 paths) and 12, 14 and 16
# independent choices in a row, played from the fixture games as the tests lay them out.
if(TARGET explore_fixture_games)
  add_executable(explore_bench ${CMAKE_CURRENT_LIST_DIR}/explore_bench.cpp)
  target_link_libraries(explore_bench PRIVATE velmora_app benchmark::benchmark)
  add_dependencies(explore_bench explore_fixture_games)
  target_compile_definitions(explore_bench PRIVATE VELMORA_EXPLORE_GAMES="${VELMORA_EXPLORE_GAMES}")
endif()
