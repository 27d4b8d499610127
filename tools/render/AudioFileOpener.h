#pragma once

#include <memory>
#include <string>

#include "FrameSource.h"

/** Opens a WAV, AIFF, FLAC or Ogg Vorbis file as a source of frames. On failure returns nothing
    and sets error to a few words ("no such file", "not a WAV, FLAC or AIFF file"). */
std::unique_ptr<FrameSource> openAudioFile(const std::string& path, juce::String& error);
