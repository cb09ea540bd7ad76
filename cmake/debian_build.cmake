# The build of the Debian package (make package does this in build-deb/):
#   cmake -C cmake/debian_build.cmake -S . -B build-deb
#   cmake --build build-deb && cd build-deb && cpack
# Its programs are linked dynamically and hardened as Debian builds programs:
# position independent, read-only relocations bound at start, a stack
# protector and fortified calls of the C library. The package installs what
# make install does (CMakeLists.txt, HORAX_DEBIAN_PACKAGE). Given with -C,
# these settings win over those of an earlier configuration.
set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
set(HORAX_DEBIAN_PACKAGE ON CACHE BOOL "" FORCE)
set(HORAX_STATIC OFF CACHE BOOL "" FORCE)
set(HORAX_TESTS OFF CACHE BOOL "" FORCE)
set(HORAX_BENCH OFF CACHE BOOL "" FORCE)
set(HORAX_SANITIZE OFF CACHE BOOL "" FORCE)
set(HORAX_FUZZ OFF CACHE BOOL "" FORCE)
set(CMAKE_POSITION_INDEPENDENT_CODE ON CACHE BOOL "" FORCE)
set(CMAKE_CXX_FLAGS "-fstack-protector-strong -D_FORTIFY_SOURCE=2 \
-Wformat -Werror=format-security" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS "-Wl,-z,relro -Wl,-z,now" CACHE STRING "" FORCE)
