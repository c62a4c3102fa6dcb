# Layer records of saved games: image entries, style record and header from arbitrary bytes.
velmora_add_fuzzer(layer_record_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/layer_record_fuzz.cpp
  LIBS velmora_layers)
