# JUCE is compiled once into a static library that the plug-in, the tests, the tools and
# the benchmarks all link. The module sources are linked privately so that they are not
# compiled again in every consumer; the include paths and definitions are re-exported.
function(ostrel_add_juce_library target)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})

    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE ${ARG_MODULES}
        PUBLIC PkgConfig::OSTREL_CODECS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    # JUCE's recommended flags are its Release -O3 alone, which would come after and override a
    # lower level of our own (Sanitizers.cmake).
    if(OSTREL_JUCE_OPTIMISATION)
        target_compile_options(${target} PRIVATE ${OSTREL_JUCE_OPTIMISATION})
    else()
        target_link_libraries(${target} PUBLIC juce::juce_recommended_config_flags)
    endif()
    target_compile_definitions(${target}
        PUBLIC
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_MODAL_LOOPS_PERMITTED=1
            JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
            ${ARG_DEFINITIONS}
        INTERFACE
            $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target}
        INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    # g++ 12 warns about JUCE's own listener lists; those warnings are not ours.
    target_compile_options(${target} PRIVATE -w)
    if(OSTREL_SANITIZER STREQUAL "address" OR OSTREL_FUZZ)
        # JUCE's FLAC reader shifts negative samples left (juce_FlacAudioFormat.cpp), which the
        # undefined-behaviour sanitizer reports; it is JUCE's, well-defined on every compiler we use.
        target_compile_options(${target} PRIVATE -fno-sanitize=shift-base)
    endif()
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

set(OSTREL_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::juce_dsp)

if(OSTREL_FUZZ)
    # The maker's library, the engine and the render tool's library need no more than this.
    set(OSTREL_JUCE_MODULES
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_dsp)
endif()

ostrel_add_juce_library(ostrel_juce MODULES ${OSTREL_JUCE_MODULES})

# JUCE's OpenGL module on its own, for the editor alone: the engine, the render tool and their
# tests link no OpenGL. Only the module's own source is compiled here; the modules it builds
# on come from ostrel_juce.
if(NOT OSTREL_FUZZ)
    get_target_property(OSTREL_OPENGL_SOURCES juce::juce_opengl INTERFACE_JUCE_MODULE_SOURCES)
    add_library(ostrel_juce_opengl STATIC ${OSTREL_OPENGL_SOURCES})
    target_link_libraries(ostrel_juce_opengl PUBLIC ostrel_juce GL)
    target_compile_definitions(ostrel_juce_opengl PUBLIC JUCE_MODULE_AVAILABLE_juce_opengl=1)
    target_compile_options(ostrel_juce_opengl PRIVATE -w ${OSTREL_JUCE_OPTIMISATION})
    set_target_properties(ostrel_juce_opengl PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    if(OSTREL_SANITIZER STREQUAL "address")
        target_compile_options(ostrel_juce_opengl PRIVATE -fno-sanitize=shift-base)
    endif()
endif()

# A second copy with plug-in hosting switched on, for the tests that load the built
# bundles the way a host does. It never goes into the plug-in itself. The DSP module lets
# those tests build the oversampler whose delay the plug-in must report and compensate.
if(OSTREL_BUILD_TESTS AND OSTREL_BUILD_HOST_TESTS AND OSTREL_BUILD_PLUGIN AND NOT OSTREL_FUZZ)
    ostrel_add_juce_library(ostrel_juce_host
        MODULES
            juce::juce_core
            juce::juce_events
            juce::juce_data_structures
            juce::juce_graphics
            juce::juce_gui_basics
            juce::juce_audio_basics
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_dsp
        DEFINITIONS
            JUCE_PLUGINHOST_VST3=1
            # No LV2 bundle is built for Windows, so nothing there to host.
            $<$<NOT:$<PLATFORM_ID:Windows>>:JUCE_PLUGINHOST_LV2=1>)
endif()

# Flags for our own code (not JUCE's).
add_library(ostrel_warnings INTERFACE)
target_compile_options(ostrel_warnings INTERFACE -Wall -Wextra
    $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
