# What `cmake --install` puts where, laid out as Debian's own plug-in packages are: the bundles
# where hosts look without being told, the two programs, a menu entry with its icons, manual
# pages and the documents. scripts/install.sh (per user) and the Debian package
# (cmake/Packaging.cmake) install through these same rules.
#
# Installing copies what is built and builds nothing: build the plug-in formats and ostrel_render
# first (scripts/build.sh, scripts/install.sh and scripts/package.sh do).
include(GNUInstallDirs)

# Hosts search lib/vst3 and lib/lv2 under /usr, /usr/local and the like; under /usr GNUInstallDirs
# would give the multiarch library folder, where no host looks.
set(OSTREL_INSTALL_VST3DIR "lib/vst3" CACHE STRING "Folder for the VST3 bundle, relative to the prefix")
set(OSTREL_INSTALL_LV2DIR "lib/lv2" CACHE STRING "Folder for the LV2 bundle, relative to the prefix")
set(OSTREL_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/ostrel-zorozir")

# `ninja install` and cpack install the tree as built instead of building every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

# Debian wants manual pages and the changelog compressed, without a time stamp in the header.
function(ostrel_gzip_at_configure source output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${output}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip could not compress ${source}")
    endif()
endfunction()

# Strips a file installed other than through install(TARGETS), when the install strips
# (`cmake --install --strip`, cpack with CPACK_STRIP_FILES).
function(ostrel_install_strip relative_path)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${relative_path}\")
        endif()")
endfunction()

set(OSTREL_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(OSTREL_GENERATED_PACKAGING_DIR "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${OSTREL_GENERATED_PACKAGING_DIR}")

# A bundle is a folder: its description files are copied as they are, its binary through its
# target, so that a stripping install strips it.
function(ostrel_install_bundle bundle destination binary_target binary_folder)
    get_filename_component(bundle_name "${bundle}" NAME)
    install(DIRECTORY "${bundle}" DESTINATION "${destination}" PATTERN "*.so" EXCLUDE)
    # Plug-in binaries are loaded, never run: not executable, as Debian installs libraries.
    install(TARGETS ${binary_target} LIBRARY DESTINATION "${destination}/${bundle_name}${binary_folder}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

if(TARGET OstrelZorozir_VST3)
    ostrel_install_bundle("${OSTREL_VST3_BUNDLE}" "${OSTREL_INSTALL_VST3DIR}" OstrelZorozir_VST3
        "/Contents/${JUCE_TARGET_ARCHITECTURE}-linux")
    # The factory presets, where VST3 hosts look for a maker's presets of a plug-in.
    install(DIRECTORY "${OSTREL_VST3_PRESETS_DIR}/"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/vst3/presets/Ostrel Audio/Ostrel Zorozir"
        FILES_MATCHING PATTERN "*.vstpreset")
endif()
if(TARGET OstrelZorozir_LV2)
    ostrel_install_bundle("${OSTREL_LV2_BUNDLE}" "${OSTREL_INSTALL_LV2DIR}" OstrelZorozir_LV2 "")
endif()

if(TARGET OstrelZorozir_Standalone)
    # JUCE names the program after the product, space included; a command is named in lower case.
    install(PROGRAMS "${OSTREL_STANDALONE}" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME ostrel-zorozir)
    ostrel_install_strip("${CMAKE_INSTALL_BINDIR}/ostrel-zorozir")

    install(FILES "${OSTREL_PACKAGING_DIR}/ostrel-zorozir.desktop"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
    foreach(size 16 22 24 32 48 64 128 256 512)
        install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/ostrel-zorozir-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps"
            RENAME ostrel-zorozir.png)
    endforeach()
endif()

# Manual pages: the version comes from the project, the text from packaging/man.
set(OSTREL_MANUAL_PAGES ostrel-zorozir.1)
if(TARGET ostrel_render)
    install(TARGETS ostrel_render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    list(APPEND OSTREL_MANUAL_PAGES ostrel-render.1)
endif()
foreach(page ${OSTREL_MANUAL_PAGES})
    configure_file("${OSTREL_PACKAGING_DIR}/man/${page}.in" "${OSTREL_GENERATED_PACKAGING_DIR}/${page}" @ONLY)
    ostrel_gzip_at_configure("${OSTREL_GENERATED_PACKAGING_DIR}/${page}" "${OSTREL_GENERATED_PACKAGING_DIR}/${page}.gz")
    install(FILES "${OSTREL_GENERATED_PACKAGING_DIR}/${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endforeach()

# The documents: the changes a user notices in CHANGELOG.md, and the copyright statement and
# changelog a Debian package carries (whose entries point at CHANGELOG.md).
ostrel_gzip_at_configure("${OSTREL_PACKAGING_DIR}/changelog" "${OSTREL_GENERATED_PACKAGING_DIR}/changelog.gz")
install(FILES
    "${PROJECT_SOURCE_DIR}/README.md"
    "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
    "${PROJECT_SOURCE_DIR}/LICENSE"
    "${PROJECT_SOURCE_DIR}/docs/guide.md"
    "${PROJECT_SOURCE_DIR}/docs/editor.png"
    "${PROJECT_SOURCE_DIR}/docs/render-picture.png"
    "${OSTREL_PACKAGING_DIR}/copyright"
    "${OSTREL_GENERATED_PACKAGING_DIR}/changelog.gz"
    DESTINATION "${OSTREL_INSTALL_DOCDIR}")
