#pragma once

#include <optional>
#include <string>

#include <juce_core/juce_core.h>

/** How a rendered file is written: container, and sample encoding and dither for the lossless
    containers or quality for the lossy ones. */
struct OutputFormat
{
    enum class Container
    {
        wav, // RF64 once the data would pass 4 GB
        flac,
        aiff,
        w64,
        mp3,    // MPEG-1/2 layer III through LAME, constant bit rate
        vorbis, // Ogg Vorbis
        opus    // Ogg Opus
    };
    enum class Encoding
    {
        int16,
        int24,
        int32,
        float32
    };
    enum class Dither
    {
        tpdf, // triangular noise of 2 LSB peak to peak before rounding, for integer encodings
        none
    };

    Container container = Container::wav;
    Encoding encoding = Encoding::int24;
    Dither dither = Dither::tpdf;
    std::optional<int> quality; // 0 to 10, lossy containers only; none: defaultQuality()

    static constexpr int highestQuality = 10;

    bool isLossy() const;
    /** What a mastering engineer would deliver: MP3 at 320 kbps, Vorbis at quality 8 (about
        256 kbps in stereo), Opus at quality 5 (about 256 kbps in stereo). */
    int defaultQuality() const;
    int qualityUsed() const { return quality.value_or(defaultQuality()); }
    /** libsndfile's compression level for the quality: 0 the best, 1 the smallest. */
    double compressionLevel() const { return 1.0 - qualityUsed() / (double) highestQuality; }
    /** Opus's bit rate for the quality: 6 to 256 kbps a channel, in even steps (the mapping
        libsndfile's Opus encoder has, which earlier files were written with). */
    int opusBitsPerSecond(int numChannels) const
    {
        return (int) ((1.0 - compressionLevel()) * 250000.0 + 6000.0) * numChannels;
    }

    bool isInteger() const { return !isLossy() && encoding != Encoding::float32; }
    int bits() const;
    /** Dither is applied: an integer encoding and dither asked for. */
    bool dithers() const { return isInteger() && dither == Dither::tpdf; }
    /** libsndfile's format code (major type and subtype). */
    int libsndfileFormat() const;
    /** ".wav", ".flac", ".aiff", ".w64", ".mp3", ".ogg", ".opus". */
    const char* extension() const;
    /** "24-bit WAV, TPDF dither", "32-bit float FLAC", "MP3, quality 10 of 10 (320 kbps)". */
    juce::String describe() const;
    /** The container's name as people know it: "WAV", "MP3", "Ogg Vorbis". */
    const char* shownName() const;
    /** Empty, or why this container cannot hold this encoding. */
    juce::String whyNotWritable() const;
    /** Empty, or why this container cannot hold audio at this rate with this many channels. */
    juce::String whyNotWritable(double sampleRate, int numChannels) const;
    /** The rate a file at this rate is delivered at when no rate is asked for: its own, or for a
        lossy container that cannot hold it the nearest rate it holds, as encoders resample (Opus
        48000 Hz; MP3 44100 Hz from the 44.1 kHz family above 48 kHz, else 48000 Hz or the next
        MPEG rate up). */
    double deliveryRate(double sampleRate) const;

    /** The container a file name's extension names, if any. */
    static std::optional<Container> containerForName(const std::string& path);
    /** The container a --format word names ("wav", "flac", "aiff", "w64", "mp3", "ogg", "opus"),
        if any. */
    static std::optional<Container> containerNamed(const juce::String& word);
    /** The encoding a --bits word names ("16", "24", "32", "32f"), if any. */
    static std::optional<Encoding> encodingNamed(const juce::String& word);
};
