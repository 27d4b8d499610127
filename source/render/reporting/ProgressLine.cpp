#include "ProgressLine.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include <juce_core/juce_core.h>

#include "QuietLibraries.h"

ProgressLine::ProgressLine(int files)
    : enabled(isatty(fileno(quiet_libraries::messages())) != 0)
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
    std::fprintf(quiet_libraries::messages(), "\r[%s%s] %3d%%", std::string((size_t) filled, '#').c_str(),
                 std::string((size_t) (width - filled), '.').c_str(), percent);
    if (numFiles > 1)
        std::fprintf(quiet_libraries::messages(), "  %d of %d files", filesDone, numFiles);
    std::fflush(quiet_libraries::messages());
}

void ProgressLine::finish()
{
    if (enabled && lastPercent >= 0)
        std::fprintf(quiet_libraries::messages(), "\r%70s\r", "");
}
