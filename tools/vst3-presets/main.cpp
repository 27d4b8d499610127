// ostrel-vst3-presets: writes the factory presets as VST3 preset files into a folder, each the
// component state the plug-in's VST3 saves with that preset's settings, named after the preset.
//   ostrel-vst3-presets FOLDER
#include <iostream>

#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "VstPresetFile.h"
#include "ZorozirParameters.h"

namespace
{
void setRanged(OstrelZorozirAudioProcessor& processor, const char* id, float value)
{
    auto& parameter = processor.state.getParameter(id);
    parameter.setValueNotifyingHost(parameter.normalise(value));
}

juce::MemoryBlock componentStateOf(const factory_presets::Preset& preset)
{
    namespace parameters = zorozir_parameters;
    OstrelZorozirAudioProcessor processor;
    setRanged(processor, parameters::threshold.id, preset.thresholdDb);
    setRanged(processor, parameters::gain.id, preset.gainDb);
    setRanged(processor, parameters::positive.id, preset.positiveDrive);
    setRanged(processor, parameters::negative.id, preset.negativeDrive);
    setRanged(processor, parameters::saturate.id, preset.saturate ? 1.0f : 0.0f);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ostrel-vst3-presets FOLDER\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!folder.createDirectory())
    {
        std::cerr << "ostrel-vst3-presets: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto classId = juceComponentClassId(OSTREL_MANUFACTURER_CODE, OSTREL_PLUGIN_CODE);
    for (const auto& preset : factory_presets::all)
    {
        const auto file = folder.getChildFile(juce::String(preset.name) + ".vstpreset");
        const auto bytes = makeVstPresetFile(classId, componentStateOf(preset));
        if (!file.replaceWithData(bytes.getData(), bytes.getSize()))
        {
            std::cerr << "ostrel-vst3-presets: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
