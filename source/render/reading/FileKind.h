#pragma once

#include <juce_core/juce_core.h>

/** What a file is, told from its first bytes, in a few words for a message about a file that could
    not be read ("a WAV file", "an MPEG-4 file (AAC or ALAC audio)"); empty when nothing is known
    by its bytes. */
juce::String describeFileKind(const void* head, size_t size);
