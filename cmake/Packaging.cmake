# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh builds first) makes
# ostrel-zorozir_<version>_<arch>.deb from what cmake/Install.cmake installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrel-zorozir)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Ostrel Audio")
set(CPACK_PACKAGE_CONTACT "Ostrel Audio <packages@ostrel-audio.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "oversampling clipper plug-in (VST3, LV2 and standalone)")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${PROJECT_SOURCE_DIR}/packaging/description.txt")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ostrel-audio.example")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)
# Depends: dpkg-shlibdeps reads the libraries the binaries link; JUCE opens the X11 extension
# libraries itself at run time (juce_XSymbols_linux), which no linker records, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
# The editor's read-outs are drawn in a font the system supplies.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

# libjpeg is linked in (cmake/LinuxStaticLibraries.cmake), which lintian reports unless told why.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebLintianOverrides.cmake")
set(CPACK_OSTREL_LINTIAN_OVERRIDES "${PROJECT_SOURCE_DIR}/packaging/lintian-overrides")

include(CPack)

# The generic Linux tarball (scripts/pack-linux.sh) holds the same install tree with an installer
# for one user or the whole system; scripts/install.sh installs through the same installer.
configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/install.sh.in" "${OSTREL_GENERATED_PACKAGING_DIR}/install.sh" @ONLY)
