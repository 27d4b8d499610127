#pragma once

#include <juce_core/juce_core.h>

/** What --version prints: the product's version and the versions of the libraries this program
    runs with, as they report themselves at run time. */
juce::String versionText();

/** What --list-presets prints: each factory preset's name, purpose and settings. */
juce::String presetListText();
