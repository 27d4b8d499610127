#pragma once

#include <juce_core/juce_core.h>

/** A VST3 preset file (.vstpreset) holding one component state, as hosts read it: the header
    ("VST3", format version 1, the component's class ID as 32 hex digits, where the chunk list
    starts), the state itself as the "Comp" chunk, and the chunk list. Numbers are little-endian. */
juce::MemoryBlock makeVstPresetFile(const juce::String& componentClassId,
                                    const juce::MemoryBlock& componentState);

/** The class ID JUCE's VST3 wrapper gives the plug-in's component, from its four-character
    manufacturer and plug-in codes, as a preset file spells it. */
juce::String juceComponentClassId(const char* manufacturerCode, const char* pluginCode);
