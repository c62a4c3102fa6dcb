# The wave reader's chunk walk and loop rules, and the Ogg decoder on a memory source.
velmora_add_fuzzer(sound_wave_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_wave.cpp LIBS velmora_sound)
velmora_add_fuzzer(sound_ogg_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_ogg.cpp LIBS velmora_sound)
