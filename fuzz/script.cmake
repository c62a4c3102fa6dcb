# The script reader: indexing and parsing every command of arbitrary bytes, and the bracket
# expression evaluator.
velmora_add_fuzzer(script_index_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_index_fuzz.cpp LIBS velmora_script)
velmora_add_fuzzer(script_expression_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_expression_fuzz.cpp LIBS velmora_script)
