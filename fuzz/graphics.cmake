# Image decoding from arbitrary bytes: BMP and TGA headers, truncated data, the zoomed load.
velmora_add_fuzzer(graphics_image_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_image_fuzz.cpp
  LIBS velmora_graphics)
# Surface records of saved games, with filters re-applied on restore.
velmora_add_fuzzer(graphics_record_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_record_fuzz.cpp
  LIBS velmora_graphics)
