#include "HeaderClaims.h"

#include <sstream>

#include "NumberText.h"

namespace
{
/** The number right after the first occurrence of marker in line, if it is there. */
bool numberAfter(const std::string& line, const char* marker, juce::int64& number)
{
    const auto at = line.find(marker);
    if (at == std::string::npos)
        return false;
    const juce::String rest(line.substr(at + std::char_traits<char>::length(marker)));
    if (!juce::CharacterFunctions::isDigit(rest[0]))
        return false;
    number = ostrel::readInt64(rest);
    return true;
}
} // namespace

juce::int64 declaredFramesFromLog(const std::string& log, juce::int64 framesPresent, int bytesPerFrame,
                                  bool wave64)
{
    // Wave64's data chunk size counts its own 24-byte header, and libsndfile logs it uncorrected.
    constexpr juce::int64 wave64ChunkHeaderBytes = 24;
    auto declared = framesPresent;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
    {
        juce::int64 frames = 0, claimedBytes = 0, presentBytes = 0;
        if (numberAfter(line, "Frame count read from 'COMM' chunk (", frames) ||
            numberAfter(line, "does not match value from 'ds64' chunk of ", frames))
            declared = juce::jmax(declared, frames);
        else if (juce::String(line).trimStart().startsWith("data : ") &&
                 numberAfter(line, "data : ", claimedBytes) &&
                 numberAfter(line, "(should be ", presentBytes) && claimedBytes > presentBytes &&
                 presentBytes >= 0)
        {
            if (bytesPerFrame > 0)
                frames = claimedBytes / bytesPerFrame;
            else if (presentBytes > 0)
                frames =
                    (juce::int64)((double) framesPresent * (double) claimedBytes / (double) presentBytes);
            declared = juce::jmax(declared, frames);
        }
        else if (wave64 && bytesPerFrame > 0 && juce::String(line).startsWith("data : ") &&
                 numberAfter(line, "data : ", claimedBytes))
            declared = juce::jmax(declared, (claimedBytes - wave64ChunkHeaderBytes) / bytesPerFrame);
    }
    return declared;
}
