# Fuzz targets of the resources subsystem: the LZSS decoder, mounting and extracting archives,
# reading '*' compressed files, and the encoder against its plain form.
velmora_add_fuzzer(fuzz_lzss_decode SOURCES resources_lzss_decode.cpp LIBS velmora_resources)
velmora_add_fuzzer(fuzz_archive SOURCES resources_archive.cpp LIBS velmora_resources)
velmora_add_fuzzer(fuzz_compressed_file SOURCES resources_compressed_file.cpp LIBS velmora_resources)
velmora_add_fuzzer(fuzz_lzss_encode SOURCES resources_lzss_encode.cpp ${CMAKE_SOURCE_DIR}/tests/resources/LzssReference.cpp
  LIBS velmora_resources)
target_include_directories(fuzz_lzss_encode PRIVATE ${CMAKE_SOURCE_DIR}/tests/resources)
