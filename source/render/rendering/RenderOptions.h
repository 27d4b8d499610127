#pragma once

#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "OutputFormat.h"

/** What the render tool was asked to do, as its command line gave it (command_line::parse). Paths
    are absolute and otherwise exactly as given. */
struct RenderOptions
{
    std::vector<std::string> inputs; // files or folders; none: render the built-in demo signal
    std::string output;              // none: NAME-zorozir.wav in the current folder
    std::optional<float> thresholdDb, gainDb, positiveDrive, negativeDrive;
    std::optional<bool> saturate;
    std::optional<float> targetLufs;
    std::optional<float> maxTruePeakDb; // a delivery ceiling every output is checked against
    std::optional<float> ceilingDb;     // a true-peak ceiling every output is trimmed to meet
    std::optional<int> rate; // the delivery rate; none: the input's, or the nearest its format holds
    enum class AlbumAnchor
    {
        album,  // the album's integrated loudness, its files measured as one programme
        loudest // its loudest file's integrated loudness
    };
    bool album = false; // one input gain and one trim for every file of the batch
    std::optional<AlbumAnchor> albumAnchor;
    juce::String delivery; // the published target it starts from, by its command-line name
    int blockSize = 512;
    int jobs = 0;                                  // files rendered at once; 0: one per core
    std::optional<OutputFormat::Container> format; // none: from the output's name, else WAV
    OutputFormat::Encoding encoding = OutputFormat::Encoding::int24;
    OutputFormat::Dither dither = OutputFormat::Dither::tpdf;
    bool sampleFormatGiven = false; // --bits, --float or --dither, which lossy outputs do not take
    std::optional<int> quality;     // lossy outputs only
    juce::String preset;            // the factory preset the parameters start from, by its own name
    bool allowTruncated = false;
    bool referenceMeter = false; // everything measured by libebur128 itself (the same figures, slower)
    bool showHelp = false;
    bool showVersion = false;
    bool listPresets = false;
    bool listDeliveries = false;
    bool verbose = false; // what the audio libraries print on their own reaches standard error
    std::string loadState, saveState, jsonReport;
    std::string filesFrom;      // a file list to render, "-" for standard input; makes a batch
    bool nullSeparated = false; // the list's names end in NUL bytes, not line breaks
    std::string jsonLines;      // one JSON line per file as it finishes; "-" for standard output
    std::string plot;           // a picture of the render (PNG), or in a batch the folder for them
    std::string delta;          // what the clipper took away, as audio; in a batch the folder for it
};
