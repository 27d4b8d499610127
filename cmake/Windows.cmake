# Windows, cross-built with MinGW-w64 (cmake/toolchains/mingw-w64.cmake, scripts/build-windows.sh):
# what Linux gets from Debian's shared libraries and JUCE's Linux setup.

# The plug-in and the program carry the C and C++ runtimes and every library, and import Windows'
# own DLLs only.
add_link_options(-static -static-libgcc -static-libstdc++)

# The codecs are static libraries here, which the linker reads once, in order: listed twice, each
# finds what the ones after it need (vorbisenc and vorbisfile call into vorbis).
get_target_property(OSTREL_CODEC_LIBRARIES PkgConfig::OSTREL_CODECS INTERFACE_LINK_LIBRARIES)
set_property(TARGET PkgConfig::OSTREL_CODECS APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${OSTREL_CODEC_LIBRARIES})

# Debian's JUCE calls the system libpng and libjpeg; JUCE's config makes this target on Linux only.
# Static archives only: MinGW's zlib also comes as an import library of a DLL, which CMake prefers.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
pkg_check_modules(OSTREL_IMAGE_LIBRARIES REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
add_library(juce::pkgconfig_JUCE_IMG_LINUX_DEPS INTERFACE IMPORTED)
target_link_libraries(juce::pkgconfig_JUCE_IMG_LINUX_DEPS INTERFACE PkgConfig::OSTREL_IMAGE_LIBRARIES)

# The OpenGL library the editor links is opengl32 here.
add_library(GL INTERFACE IMPORTED)
target_link_libraries(GL INTERFACE opengl32)

# Windows keeps its stack aligned to 16 bytes, and GCC cannot align it to 32 for the AVX2 kernels'
# vectors (its bug 54412), so a 32-byte move there must be an unaligned one. Debian's GCC 12 already
# writes them so; the assembler makes sure of it whatever the compiler writes, by encoding every
# aligned vector move as the unaligned one, which is as fast on aligned data (the engine's objects
# come out the same). tests/engine/avx2_stack_moves_test.sh checks the engine's code.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Wa,-muse-unaligned-vector-move>)
