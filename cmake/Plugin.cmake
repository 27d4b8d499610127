# The plug-in formats. JUCE makes a shared-code static library named OstrelZorozir plus one
# target per format; our code and JUCE come in through the plug-in shell (source/plugin),
# which brings the editor, the engine and ostrel_juce.
# Sanitizer builds leave LV2 out: its build step loads the plug-in into an uninstrumented helper.
set(OSTREL_FORMATS VST3 Standalone LV2)
if(OSTREL_SANITIZER)
    set(OSTREL_FORMATS VST3 Standalone)
endif()

# The four-character codes JUCE derives the plug-in's IDs from (the VST3 class IDs among them).
set(OSTREL_MANUFACTURER_CODE Ostr)
set(OSTREL_PLUGIN_CODE Ozrz)

juce_add_plugin(OstrelZorozir
    PRODUCT_NAME "Ostrel Zorozir"
    COMPANY_NAME "Ostrel Audio"
    COMPANY_WEBSITE "https://ostrel-audio.example"
    COMPANY_EMAIL ""
    BUNDLE_ID "example.ostrel-audio.zorozir"
    DESCRIPTION "Oversampling clipper"
    PLUGIN_MANUFACTURER_CODE ${OSTREL_MANUFACTURER_CODE}
    PLUGIN_CODE ${OSTREL_PLUGIN_CODE}
    FORMATS ${OSTREL_FORMATS}
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    LV2URI "https://ostrel-audio.example/plugins/zorozir"
    VERSION ${PROJECT_VERSION})

add_subdirectory(source/plugin)
target_link_libraries(OstrelZorozir PUBLIC ostrel_plugin)
# Debian's JUCE replaces the LV2 URI with the plug-in name unless it is given explicitly.
target_compile_definitions(OstrelZorozir PUBLIC
    JucePlugin_LV2URI="$<TARGET_PROPERTY:OstrelZorozir,JUCE_LV2URI>"
    JUCE_VST3_CAN_REPLACE_VST2=0)
target_compile_options(OstrelZorozir PRIVATE -w)
foreach(format_target OstrelZorozir_VST3 OstrelZorozir_Standalone OstrelZorozir_LV2)
    if(TARGET ${format_target})
        target_compile_options(${format_target} PRIVATE -w)
    endif()
endforeach()

# The Standalone's application is ours (source/plugin/StandaloneApp.cpp): JUCE's window, and
# answers to --version and --help.
if(TARGET OstrelZorozir_Standalone)
    target_sources(OstrelZorozir_Standalone PRIVATE ${PROJECT_SOURCE_DIR}/source/plugin/StandaloneApp.cpp)
    target_compile_definitions(OstrelZorozir_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
endif()

set(OSTREL_VST3_BUNDLE "${CMAKE_BINARY_DIR}/OstrelZorozir_artefacts/${CMAKE_BUILD_TYPE}/VST3/Ostrel Zorozir.vst3")
set(OSTREL_LV2_BUNDLE "${CMAKE_BINARY_DIR}/OstrelZorozir_artefacts/${CMAKE_BUILD_TYPE}/LV2/Ostrel Zorozir.lv2")
set(OSTREL_STANDALONE "${CMAKE_BINARY_DIR}/OstrelZorozir_artefacts/${CMAKE_BUILD_TYPE}/Standalone/Ostrel Zorozir")

include(cmake/Vst3Presets.cmake)
