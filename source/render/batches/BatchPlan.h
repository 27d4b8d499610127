#pragma once

#include <optional>
#include <vector>

#include "RenderJob.h"
#include "RenderOptions.h"

/** The files a command line asks for and where each output goes, checked before anything is
    rendered: an output that would replace an input (by any path: links are followed, hard links
    recognised), a folder or anything but a regular file, or that another input also writes, is
    refused; so is an output whose folder cannot be written. */
struct BatchPlan
{
    std::vector<PlannedFile> files;
    bool batch = false; // more than one input, or a folder: -o then names a folder

    /** Returns nothing for a mistake in the command line, with error set to one line. In a batch
        the output folder is created when missing. */
    static std::optional<BatchPlan> make(const RenderOptions& options, juce::String& error);
};
