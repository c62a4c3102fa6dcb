# Parsers of the engine's own files and of what players and authors hand it: the system data
# image, CP932 conversion both ways, engine names mapped onto a directory tree, movies through
# FFmpeg, saves restored with their script position, speakers.txt, the command line and --lint.
velmora_add_fuzzer(system_data_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/system_data_fuzz.cpp LIBS velmora_script)
velmora_add_fuzzer(sjis_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sjis_fuzz.cpp LIBS velmora_platform)
velmora_add_fuzzer(path_map_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/path_map_fuzz.cpp LIBS velmora_resources)
# FFmpeg's own headers only to silence its log.
pkg_check_modules(FUZZ_AVUTIL REQUIRED IMPORTED_TARGET libavutil)
velmora_add_fuzzer(movie_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/movie_fuzz.cpp LIBS velmora_movie PkgConfig::FUZZ_AVUTIL)
velmora_add_fuzzer(saveload_position_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/saveload_position_fuzz.cpp
  LIBS velmora_services velmora_script velmora_layers)
velmora_add_fuzzer(speakers_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/speakers_fuzz.cpp LIBS velmora_services)
velmora_add_fuzzer(command_line_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_line_fuzz.cpp LIBS velmora_app)
velmora_add_fuzzer(lint_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/lint_fuzz.cpp LIBS velmora_script)
