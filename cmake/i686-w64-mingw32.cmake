# The Windows build: 32-bit Windows DLLs made with Debian's MinGW-w64 cross
# compiler (the POSIX thread model, for std::thread and std::mutex), run by
# Wine.  The libraries no MinGW package provides are built into
# KVZ_WIN_DEPS (scripts/windows-deps.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KVZ_WIN_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KVZ_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KVZ_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KVZ_WIN_TRIPLE}-windres)
if(NOT KVZ_WIN_DEPS)
    set(KVZ_WIN_DEPS ${CMAKE_BINARY_DIR}/deps)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${KVZ_WIN_TRIPLE} ${KVZ_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# (pkg-config is pointed at the prefix by the project itself: this file is
# read again for every compiler check, in folders of their own.)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KVZ_WIN_DEPS)
# Test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
