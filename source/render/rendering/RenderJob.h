#pragma once

#include <atomic>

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

/** Renders one planned file: opens the input, makes sure the output can be written before any
    work, finds the gain for a loudness target by trials, renders into a temporary file beside the
    destination and renames it into place only when everything succeeded. */
class RenderJob
{
public:
    RenderJob(const RenderOptions& options, const ProcessorSetup& setup);

    /** progress goes from 0 to 1 while the job runs (written here, read by the progress line). */
    FileReport run(const PlannedFile& file, std::atomic<double>& progress) const;

private:
    const RenderOptions& options;
    const ProcessorSetup& setup;
};
