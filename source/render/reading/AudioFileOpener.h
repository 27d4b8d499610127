#pragma once

#include <memory>
#include <string>

#include "FrameSource.h"

/** The most channels a file may have to be rendered. */
constexpr int largestChannelCount = 64;

/** Opens an audio file as a source of frames: FLAC through libFLAC, every other format through
    libsndfile. On failure returns nothing and sets error to a few words that say what the file is
    and what is wrong ("no such file", "a WAV file that cannot be read: ...", "65535 channels: more
    than this tool renders (at most 64)"). */
std::unique_ptr<FrameSource> openAudioFile(const std::string& path, juce::String& error);
