# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model, for
# std::thread). VELMORA_WIN_PREFIX is the folder holding the libraries built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMORA_WIN_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VELMORA_WIN_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_WIN_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORA_WIN_HOST}-windres)

set(VELMORA_WIN_PREFIX "$ENV{VELMORA_WIN_PREFIX}" CACHE PATH "Libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_WIN_HOST} ${VELMORA_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything is linked statically, the C and C++ runtimes too: the programs need no DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run (and list their tests) under Wine.
find_program(VELMORA_WINE NAMES wine wine64)
if(VELMORA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_WINE})
endif()
