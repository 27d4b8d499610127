# Linux: the binaries we ship (the plug-ins, the Standalone, ostrel-render) load only libraries that
# every desktop distribution has: glibc, libstdc++, X11, ALSA, FreeType (with the libpng and zlib
# it needs itself), OpenGL and libsndfile. The rarer ones, whose names and versions differ from one
# distribution to the next, are linked in statically: libjpeg (JUCE's JPEG loader; libjpeg.so.62
# here, libjpeg.so.8 elsewhere), libFLAC, libvorbis and libogg (JUCE's codecs), and libebur128,
# libsoxr, libopusenc and libopus (the render tool's reference meter, resampler and Opus writer).
# The same build makes the Debian package and the generic Linux tarball (scripts/pack-linux.sh);
# tests/install/linux_tarball_test.sh holds the list and checks each shipped binary against it.
#
# Debian's own archives of libFLAC, libvorbis, libogg and libopus can go into a shared object;
# libjpeg, libebur128, libsoxr and libopusenc come from OSTREL_STATIC_LIBRARY_PREFIX, which
# scripts/build.sh fills (scripts/build-linux-libraries.sh). Without it everything is linked as
# Debian ships it.
set(OSTREL_STATIC_LIBRARY_PREFIX "" CACHE PATH
    "Prefix of the position-independent static libjpeg and libebur128 (scripts/build-linux-libraries.sh)")
if(NOT OSTREL_STATIC_LIBRARY_PREFIX)
    message(STATUS "OSTREL_STATIC_LIBRARY_PREFIX is not set: the shipped binaries load libjpeg, "
        "libFLAC, libvorbis, libogg and libebur128 as shared libraries (scripts/build.sh sets it)")
    return()
endif()
if(NOT EXISTS "${OSTREL_STATIC_LIBRARY_PREFIX}/lib/libebur128.a")
    message(FATAL_ERROR "${OSTREL_STATIC_LIBRARY_PREFIX} holds no libebur128.a: run scripts/build-linux-libraries.sh")
endif()

# pkg-config finds the prefix's libraries first, here and in the folders below (the render tool
# asks for libebur128 there); the prefix holds archives only, so the linker takes them.
set(ENV{PKG_CONFIG_PATH} "${OSTREL_STATIC_LIBRARY_PREFIX}/lib/pkgconfig")

set(ostrel_saved_library_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
pkg_check_modules(OSTREL_STATIC_IMAGES REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(OSTREL_STATIC_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
pkg_check_modules(OSTREL_STATIC_OPUS_WRITER REQUIRED IMPORTED_TARGET libopusenc opus)
set(CMAKE_FIND_LIBRARY_SUFFIXES ${ostrel_saved_library_suffixes})
pkg_check_modules(OSTREL_SHARED_IMAGES REQUIRED IMPORTED_TARGET libpng zlib)

# JUCE's own target for its image loaders' libraries, made by its CMake config on Linux.
set_target_properties(pkgconfig_JUCE_IMG_LINUX_DEPS PROPERTIES
    INTERFACE_LINK_LIBRARIES "PkgConfig::OSTREL_STATIC_IMAGES;PkgConfig::OSTREL_SHARED_IMAGES"
    INTERFACE_INCLUDE_DIRECTORIES "")
# Archives are read once, in order: listed twice, each finds what the ones after it need
# (vorbisenc and vorbisfile call into vorbis, everything into ogg).
get_target_property(ostrel_static_codecs PkgConfig::OSTREL_STATIC_CODECS INTERFACE_LINK_LIBRARIES)
set_target_properties(PkgConfig::OSTREL_CODECS PROPERTIES
    INTERFACE_LINK_LIBRARIES "${ostrel_static_codecs};${ostrel_static_codecs}")

# Their functions stay inside: a plug-in exports none of them to the host, whose own copies of
# the same libraries (another version, perhaps) keep theirs.
set(ostrel_archives_kept_inside libjpeg.a libFLAC.a libvorbis.a libvorbisenc.a libvorbisfile.a libogg.a
    libebur128.a libsoxr.a libopusenc.a libopus.a)
string(REPLACE ";" ":" ostrel_archives_kept_inside "${ostrel_archives_kept_inside}")
add_link_options(LINKER:--exclude-libs,${ostrel_archives_kept_inside})
