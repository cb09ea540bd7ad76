# Cross build for 64-bit Windows with Debian's mingw-w64 compilers, the
# -posix ones (their C++ library has std::thread and std::mutex):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# make test does this in its Windows round and runs the tests under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HORAX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HORAX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HORAX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${HORAX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HORAX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs and tests alike are linked statically: they need no runtime DLL
# beside them (under wine a missing DLL fails silently, with exit code 53).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# A release carries no symbols: the programs are a third of the size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# ctest runs the Windows programs under wine when it is installed.
find_program(HORAX_WINE NAMES wine wine64)
if(HORAX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HORAX_WINE})
endif()
