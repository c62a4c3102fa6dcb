# blit_bench: DrawSurface against pixman and SDL on an 800 x 600 picture, and the memcpy floor.
pkg_check_modules(BLIT_PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(BLIT_SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_executable(blit_bench ${CMAKE_CURRENT_LIST_DIR}/blit_bench.cpp)
target_link_libraries(blit_bench PRIVATE velmora_graphics PkgConfig::BLIT_PIXMAN PkgConfig::BLIT_SDL2
  benchmark::benchmark)
