#include "DeliveryTargets.h"

#include <algorithm>
#include <cstring>

namespace delivery_targets
{
namespace
{
/** A figure in dB as people write it: "-14", "-1", "-14.5". */
juce::String decibels(double value)
{
    const auto tenths = juce::roundToInt(value * 10.0);
    return tenths % 10 == 0 ? juce::String(tenths / 10) : juce::String(value, 1);
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
}
} // namespace

const std::vector<DeliveryTarget>& all()
{
    // Services: the reference level their loudness normalisation plays at, and the ceiling they
    // ask masters to keep below so that their lossy encodes do not clip.
    static const std::vector<DeliveryTarget> targets{
        {"spotify", "Spotify", -14.0, -1.0, "Spotify for Artists, loudness normalisation FAQ"},
        {"apple-music", "Apple Music", -16.0, -1.0, "Apple Digital Masters, mastering guidance"},
        {"youtube", "YouTube", -14.0, -1.0, "YouTube's loudness normalisation"},
        {"amazon-music", "Amazon Music", -14.0, -2.0, "Amazon Music's loudness normalisation"},
        {"tidal", "Tidal", -14.0, -1.0, "Tidal's loudness normalisation"},
        {"deezer", "Deezer", -15.0, -1.0, "Deezer's loudness normalisation"},
        {"soundcloud", "SoundCloud", -14.0, -1.0, "SoundCloud's loudness normalisation"},
        {"podcast", "Podcast (stereo)", -16.0, -1.0,
         "AES TD1008 (TD1004 before it), streaming and on-demand"},
        {"ebu-r128", "EBU R 128 broadcast", -23.0, -1.0, "EBU R 128 and EBU Tech 3343"},
        {"atsc-a85", "ATSC A/85 broadcast", -24.0, -2.0, "ATSC A/85:2013"},
    };
    return targets;
}

const DeliveryTarget* find(const std::string& name)
{
    // Bytes, not characters: the names are ASCII, and a name from the command line may be any bytes.
    for (const auto& target : all())
        if (std::strlen(target.name) == name.size() &&
            std::equal(name.begin(), name.end(), target.name,
                       [](char given, char known) { return asciiLower(given) == known; }))
            return &target;
    return nullptr;
}

juce::String listText()
{
    std::vector<juce::StringArray> rows;
    for (const auto& target : all())
        rows.push_back({target.name, decibels(target.integratedLufs) + " LUFS",
                        decibels(target.ceilingDbtp) + " dBTP", target.shownName, target.publishedIn});

    // Each column as wide as its widest entry and two spaces more; the last runs to the line's end.
    std::vector<int> widths((size_t) rows.front().size(), 0);
    for (const auto& row : rows)
        for (int i = 0; i < row.size(); ++i)
            widths[(size_t) i] = juce::jmax(widths[(size_t) i], row[i].length() + 2);

    juce::String text;
    for (const auto& row : rows)
    {
        for (int i = 0; i + 1 < row.size(); ++i)
            text << row[i].paddedRight(' ', widths[(size_t) i]);
        text << row[row.size() - 1] << "\n";
    }
    return text;
}

} // namespace delivery_targets
