#pragma once

#include <atomic>
#include <optional>

#include "FileReport.h"
#include "ProcessorSetup.h"
#include "RenderOptions.h"

/** One input to render: where it comes from and where it goes, as the batch planned it. */
struct PlannedFile
{
    std::string input; // empty: the built-in demo signal
    std::string output;
    OutputFormat format;
    std::string plot;     // the picture to draw (PNG), or empty
    std::string delta;    // where what the clipper took away goes (the output's format), or empty
    juce::String problem; // found while planning; the file fails without being opened
};

/** An input gain and an output trim given from outside (an album's, shared by its files). */
struct SharedLevels
{
    float gainDb = 0.0f;
    double trimDb = 0.0;
};

/** Renders one planned file: opens the input (resampled to the delivery rate), makes sure the
    output can be written before any work, finds the gain for a loudness target and the trim for
    a true-peak ceiling by trials, renders into a temporary file beside the destination and
    renames it into place only when everything succeeded. */
class RenderJob
{
public:
    RenderJob(const RenderOptions& options, const ProcessorSetup& setup);

    /** progress goes from 0 to 1 while the job runs (written here, read by the progress line).
        With levels given, the file is rendered with them instead of levels of its own. */
    FileReport run(const PlannedFile& file, std::atomic<double>& progress,
                   const std::optional<SharedLevels>& levels = std::nullopt) const;

    /** A trial: the file rendered at the gain without writing anything, its output's integrated
        loudness and peaks measured (with the gating blocks). Nothing, and why, when the file
        cannot be read or rendered. */
    std::optional<ProgrammeLoudness> trial(const PlannedFile& file, float gainDb, juce::String& error) const;

    /** The input gain the options configure, in dB, where a search starts. */
    float configuredGainDb() const;

private:
    const RenderOptions& options;
    const ProcessorSetup& setup;
};
