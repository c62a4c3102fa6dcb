# The wave reader's chunk walk and loop rules, and the Ogg decoder on a memory source.
velmora_add_fuzzer(sound_wave_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_wave.cpp LIBS velmora_sound)
velmora_add_fuzzer(sound_ogg_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_ogg.cpp LIBS velmora_sound)
# libvorbisfile 1.3.7 leaks a few bytes inside ov_open_callbacks on some crafted multi-stream
# files (an upstream fault in its link bisection). Run the Ogg fuzzer with
# LSAN_OPTIONS=suppressions=<build>/fuzz/sound_lsan.supp to keep fuzzing past it.
file(WRITE ${CMAKE_BINARY_DIR}/fuzz/sound_lsan.supp "leak:libvorbisfile.so\n")
