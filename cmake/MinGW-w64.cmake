# Builds for 64-bit Windows with Debian's MinGW-w64 compilers, in their POSIX-threads flavour, which
# the C++ library's threads and Qt need. Qt for Windows and the game are both built with it; the
# game through Qt's own toolchain file, which loads this one (QT_CHAINLOAD_TOOLCHAIN_FILE).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PLIMBS_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLIMBS_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLIMBS_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PLIMBS_MINGW}-windres)
# The compilers' names end in -posix, which hides the tools' prefix from CMake.
set(CMAKE_OBJDUMP ${PLIMBS_MINGW}-objdump)
set(CMAKE_STRIP ${PLIMBS_MINGW}-strip)
set(CMAKE_OBJCOPY ${PLIMBS_MINGW}-objcopy)
# Libraries and headers come from MinGW's tree and the prefixes given; programs from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PLIMBS_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
