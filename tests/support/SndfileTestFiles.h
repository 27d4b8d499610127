#pragma once

#include <gtest/gtest.h>

#include <map>

#include <sndfile.h>

#include <juce_audio_basics/juce_audio_basics.h>

/** Audio files of any format libsndfile writes, for the render tool's tests. */
namespace sndfile_testing
{

/** What a file holds, as libsndfile reads it. */
struct ReadFile
{
    SF_INFO info{};
    juce::AudioBuffer<float> audio;
    std::map<int, std::string> strings; // SF_STR_* fields
};

inline bool writeFile(const juce::File& file, const juce::AudioBuffer<float>& audio, int sampleRate,
                      int format, const std::map<int, std::string>& strings = {})
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = audio.getNumChannels();
    info.format = format;
    auto* handle = sf_open(file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (handle == nullptr)
        return false;
    for (const auto& [field, text] : strings)
        sf_set_string(handle, field, text.c_str());
    std::vector<float> interleaved((size_t) (audio.getNumSamples() * audio.getNumChannels()));
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int c = 0; c < audio.getNumChannels(); ++c)
            interleaved[(size_t) (i * audio.getNumChannels() + c)] = audio.getSample(c, i);
    const auto written = sf_writef_float(handle, interleaved.data(), audio.getNumSamples());
    return sf_close(handle) == 0 && written == audio.getNumSamples();
}

inline ReadFile readFile(const juce::File& file)
{
    ReadFile result;
    auto* handle = sf_open(file.getFullPathName().toRawUTF8(), SFM_READ, &result.info);
    if (handle == nullptr)
        return result;
    for (int field = SF_STR_FIRST; field <= SF_STR_LAST; ++field)
        if (const auto* text = sf_get_string(handle, field))
            result.strings[field] = text;
    const auto channels = result.info.channels;
    std::vector<float> interleaved((size_t) (result.info.frames * channels));
    const auto got = (int) sf_readf_float(handle, interleaved.data(), result.info.frames);
    result.audio.setSize(channels, got);
    for (int i = 0; i < got; ++i)
        for (int c = 0; c < channels; ++c)
            result.audio.setSample(c, i, interleaved[(size_t) (i * channels + c)]);
    sf_close(handle);
    return result;
}

} // namespace sndfile_testing
