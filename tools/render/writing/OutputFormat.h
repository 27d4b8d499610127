#pragma once

#include <optional>
#include <string>

#include <juce_core/juce_core.h>

/** How a rendered file is written: container, sample encoding and dither. */
struct OutputFormat
{
    enum class Container
    {
        wav, // RF64 once the data would pass 4 GB
        flac,
        aiff,
        w64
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

    bool isInteger() const { return encoding != Encoding::float32; }
    int bits() const;
    /** Dither is applied: an integer encoding and dither asked for. */
    bool dithers() const { return isInteger() && dither == Dither::tpdf; }
    /** libsndfile's format code (major type and subtype). */
    int libsndfileFormat() const;
    /** ".wav", ".flac", ".aiff", ".w64". */
    const char* extension() const;
    /** "24-bit WAV, TPDF dither", "32-bit float FLAC". */
    juce::String describe() const;
    /** Empty, or why this container cannot hold this encoding. */
    juce::String whyNotWritable() const;

    /** The container a file name's extension names, if any. */
    static std::optional<Container> containerForName(const std::string& path);
    /** The container a --format word names ("wav", "flac", "aiff", "w64"), if any. */
    static std::optional<Container> containerNamed(const juce::String& word);
    /** The encoding a --bits word names ("16", "24", "32", "32f"), if any. */
    static std::optional<Encoding> encodingNamed(const juce::String& word);
};
