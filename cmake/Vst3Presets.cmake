# The factory presets as VST3 preset files, written at build time by ostrel-vst3-presets from
# source/engine/FactoryPresets.h into OSTREL_VST3_PRESETS_DIR, where the install rules and the
# host tests find them.
add_executable(ostrel_vst3_presets
    tools/vst3-presets/VstPresetFile.cpp
    tools/vst3-presets/main.cpp)
target_link_libraries(ostrel_vst3_presets PRIVATE ostrel_engine ostrel_warnings)
target_compile_definitions(ostrel_vst3_presets PRIVATE
    OSTREL_MANUFACTURER_CODE="${OSTREL_MANUFACTURER_CODE}" OSTREL_PLUGIN_CODE="${OSTREL_PLUGIN_CODE}")
set_target_properties(ostrel_vst3_presets PROPERTIES OUTPUT_NAME ostrel-vst3-presets)

set(OSTREL_VST3_PRESETS_DIR "${CMAKE_BINARY_DIR}/vst3-presets")
set(OSTREL_VST3_PRESETS_STAMP "${OSTREL_VST3_PRESETS_DIR}/.written")
# A sanitizer build runs the generator instrumented; what JUCE keeps until exit is no leak of ours.
add_custom_command(OUTPUT "${OSTREL_VST3_PRESETS_STAMP}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${OSTREL_VST3_PRESETS_DIR}"
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:ostrel_vst3_presets>
        "${OSTREL_VST3_PRESETS_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${OSTREL_VST3_PRESETS_STAMP}"
    DEPENDS ostrel_vst3_presets ${PROJECT_SOURCE_DIR}/source/engine/FactoryPresets.h
    COMMENT "Writing the factory presets as VST3 preset files")
add_custom_target(ostrel_vst3_preset_files ALL DEPENDS "${OSTREL_VST3_PRESETS_STAMP}")
