#include "VersionText.h"

#include <ebur128.h>
#include <sndfile.h>

#include "FactoryPresets.h"

juce::String versionText()
{
    int major = 0, minor = 0, patch = 0;
    ebur128_get_version(&major, &minor, &patch);
    juce::String text;
    text << "ostrel-render (Ostrel Zorozir) " << OSTREL_VERSION << "\n"
         << "  " << juce::SystemStats::getJUCEVersion() << "\n"
         << "  " << sf_version_string() << "\n"
         << "  libebur128-" << major << "." << minor << "." << patch << "\n";
    return text;
}

juce::String presetListText()
{
    juce::String text;
    for (const auto& preset : factory_presets::all)
        text << juce::String(preset.name).paddedRight(' ', 20) << preset.purpose << "\n"
             << juce::String().paddedRight(' ', 20) << "--threshold " << juce::String(preset.thresholdDb, 1)
             << " --gain " << juce::String(preset.gainDb, 1) << " --positive "
             << juce::String(preset.positiveDrive, 1) << " --negative "
             << juce::String(preset.negativeDrive, 1) << " --saturate " << (preset.saturate ? "on" : "off")
             << "\n";
    return text;
}
