# The plug-in formats. JUCE makes a shared-code static library named OstrelZorozir plus one
# target per format; our code and JUCE come in through the plug-in shell (source/plugin),
# which brings the editor, the engine and ostrel_juce. The LV2 is ours (source/lv2), not JUCE's.
set(OSTREL_FORMATS VST3 Standalone)

# The four-character codes JUCE derives the plug-in's IDs from (the VST3 class IDs among them).
set(OSTREL_MANUFACTURER_CODE Ostr)
set(OSTREL_PLUGIN_CODE Ozrz)

set(OSTREL_LV2_URI "https://ostrel-audio.example/plugins/zorozir")

juce_add_plugin(OstrelZorozir
    PRODUCT_NAME "${OSTREL_PRODUCT_NAME}"
    COMPANY_NAME "${OSTREL_COMPANY_NAME}"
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
    VERSION ${PROJECT_VERSION})

add_subdirectory(source/plugin)
target_link_libraries(OstrelZorozir PUBLIC ostrel_plugin)

# The LV2 bundle (source/lv2, target OstrelZorozir_LV2). Left out of sanitizer builds: the hosts
# and tools that load it are not instrumented.
set(OSTREL_LV2_BUNDLE "${CMAKE_BINARY_DIR}/lv2/Ostrel Zorozir.lv2")
if(OSTREL_BUILD_LV2 AND NOT OSTREL_SANITIZER)
    add_subdirectory(tools/lv2-turtle)
    add_subdirectory(source/lv2)
endif()

target_compile_definitions(OstrelZorozir PUBLIC JUCE_VST3_CAN_REPLACE_VST2=0)
target_compile_options(OstrelZorozir PRIVATE -w)
foreach(format_target OstrelZorozir_VST3 OstrelZorozir_Standalone)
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

# JUCE compiles its version resource (product, maker, version) into the Standalone only: the
# Windows VST3 carries it too, where Explorer's properties and hosts' plug-in lists read it.
if(WIN32 AND TARGET OstrelZorozir_VST3)
    target_sources(OstrelZorozir_VST3 PRIVATE
        "${CMAKE_BINARY_DIR}/OstrelZorozir_artefacts/JuceLibraryCode/resources.rc")
endif()

set(OSTREL_VST3_BUNDLE "${CMAKE_BINARY_DIR}/OstrelZorozir_artefacts/${CMAKE_BUILD_TYPE}/VST3/Ostrel Zorozir.vst3")
set(OSTREL_STANDALONE "${CMAKE_BINARY_DIR}/OstrelZorozir_artefacts/${CMAKE_BUILD_TYPE}/Standalone/Ostrel Zorozir")

include(cmake/Vst3Presets.cmake)
