# Text: style records and arbitrary Shift-JIS bytes through layout and drawing.
velmora_add_fuzzer(text_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/text_fuzz.cpp
  LIBS velmora_graphics)
