# Save files: snapshots parsed and restored from arbitrary bytes.
velmora_add_fuzzer(saveload_snapshot_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/saveload_snapshot_fuzz.cpp
  LIBS velmora_services velmora_script velmora_layers)
