# LZSS codec and archive lookup benchmarks. The corpus (binaries, text, pictures; about 11 MB)
# is made at build time for the benchmark only.
set(lzss_corpus_dir ${CMAKE_CURRENT_BINARY_DIR}/lzss_data)
file(GLOB lzss_text_files /usr/include/c++/*/bits/*.h /usr/include/*.h)
list(SORT lzss_text_files)
find_program(VELMORA_CONVERT convert)

add_executable(lzss_corpus lzss_corpus.cpp)

set(lzss_pictures)
if(VELMORA_CONVERT)
  set(lzss_pictures ${lzss_corpus_dir}/plasma.bmp ${lzss_corpus_dir}/gradient.bmp ${lzss_corpus_dir}/logo.bmp
                    ${lzss_corpus_dir}/rose.bmp)
  add_custom_command(OUTPUT ${lzss_pictures}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${lzss_corpus_dir}
    COMMAND ${VELMORA_CONVERT} -seed 7 -size 800x600 plasma:fractal BMP3:${lzss_corpus_dir}/plasma.bmp
    COMMAND ${VELMORA_CONVERT} -size 800x600 gradient:navy-pink -alpha set BMP:${lzss_corpus_dir}/gradient.bmp
    COMMAND ${VELMORA_CONVERT} logo: BMP3:${lzss_corpus_dir}/logo.bmp
    COMMAND ${VELMORA_CONVERT} rose: -filter point -resize 700x460! BMP3:${lzss_corpus_dir}/rose.bmp
    COMMENT "Making the pictures of the LZSS benchmark corpus")
endif()

# Binaries: the cmake and ninja programs; text: system headers; pictures: the BMPs above.
add_custom_command(OUTPUT ${lzss_corpus_dir}/corpus.bin
  COMMAND lzss_corpus ${lzss_corpus_dir}/corpus.bin
          --take 3500000 ${CMAKE_COMMAND} ${CMAKE_MAKE_PROGRAM}
          --take 3500000 ${lzss_text_files}
          --take 6000000 ${lzss_pictures}
  DEPENDS lzss_corpus ${lzss_pictures}
  COMMENT "Making the LZSS benchmark corpus")
add_custom_target(lzss_bench_corpus DEPENDS ${lzss_corpus_dir}/corpus.bin)

add_executable(lzss_bench lzss_bench.cpp ${CMAKE_SOURCE_DIR}/tests/resources/LzssReference.cpp)
target_include_directories(lzss_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/resources)
target_link_libraries(lzss_bench PRIVATE velmora_resources benchmark::benchmark)
target_compile_definitions(lzss_bench PRIVATE VELMORA_LZSS_CORPUS="${lzss_corpus_dir}/corpus.bin")
add_dependencies(lzss_bench lzss_bench_corpus)
