# The drive files of headless runs: every byte sequence parses or is refused with a line number.
velmora_add_fuzzer(shell_drive_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_drive_fuzz.cpp LIBS velmora_app)
