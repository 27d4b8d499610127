#include "ProgressLine.h"

#include <iostream>
#include <string>

#include <juce_core/juce_core.h>

#include "QuietLibraries.h"

ProgressLine::ProgressLine(int files)
    : enabled(quiet_libraries::messagesOnTerminal())
    , numFiles(files)
{
}

void ProgressLine::show(double fraction, int filesDone)
{
    const auto percent = juce::jlimit(0, 100, (int) (fraction * 100.0));
    if (!enabled || (percent == lastPercent && filesDone == lastFilesDone))
        return;
    lastPercent = percent;
    lastFilesDone = filesDone;

    constexpr int width = 40;
    const auto filled = percent * width / 100;
    std::cerr << "\r[" << std::string((size_t) filled, '#') << std::string((size_t) (width - filled), '.')
              << "] " << juce::String(percent).paddedLeft(' ', 3) << "%";
    if (numFiles > 1)
        std::cerr << "  " << filesDone << " of " << numFiles << " files";
    std::cerr.flush();
}

void ProgressLine::finish()
{
    if (enabled && lastPercent >= 0)
        std::cerr << "\r" << std::string(70, ' ') << "\r" << std::flush;
}
