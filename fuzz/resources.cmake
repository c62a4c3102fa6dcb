# Fuzz targets of the resources subsystem: the LZSS decoder, mounting and extracting archives,
# and reading '*' compressed files.
velmora_add_fuzzer(fuzz_lzss_decode SOURCES resources_lzss_decode.cpp LIBS velmora_resources)
velmora_add_fuzzer(fuzz_archive SOURCES resources_archive.cpp LIBS velmora_resources)
velmora_add_fuzzer(fuzz_compressed_file SOURCES resources_compressed_file.cpp LIBS velmora_resources)
