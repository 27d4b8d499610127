# Cross-building for 64-bit Windows on Debian with MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread and std::mutex need). scripts/build-windows.sh uses it.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake \
#         -DCMAKE_FIND_ROOT_PATH=<prefix of libraries cross-built for Windows> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OSTREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OSTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OSTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OSTREL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${OSTREL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${OSTREL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

# Libraries and headers come from the MinGW tree and from the prefixes named on the command line,
# never from the build machine's /usr. Programs (juceaide, pkg-config) are the build machine's;
# CMake packages may be either (JUCE's CMake config is Debian's, under /usr/lib).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${OSTREL_MINGW_TRIPLE})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
# try_compile reads this file again in the same process: without the roots it would set the
# environment below for the MinGW tree alone.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config answers for Windows: only the .pc files of those same roots.
set(OSTREL_MINGW_PKG_CONFIG_DIRS "")
foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
    list(APPEND OSTREL_MINGW_PKG_CONFIG_DIRS "${root}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" OSTREL_MINGW_PKG_CONFIG_DIRS "${OSTREL_MINGW_PKG_CONFIG_DIRS}")
set(ENV{PKG_CONFIG_LIBDIR} "${OSTREL_MINGW_PKG_CONFIG_DIRS}")
set(ENV{PKG_CONFIG_PATH} "")
