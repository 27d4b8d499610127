// The factory presets as VST3 preset files: each loads into the built VST3 through JUCE's VST3
// hosting, which reads them as hosts' preset browsers do (the class ID must be the component's),
// and sets the five parameters to the preset's values.
#include <gtest/gtest.h>

#include "FactoryPresets.h"
#include "HostedPlugin.h"

namespace
{
/** Loads a preset file as a host's preset browser does, through the VST3 extensions. */
bool loadPresetFile(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
{
    struct PresetLoader final : juce::ExtensionsVisitor
    {
        explicit PresetLoader(const juce::MemoryBlock& presetBytes)
            : bytes(presetBytes)
        {
        }
        void visitVST3Client(const VST3Client& client) override { loaded = client.setPreset(bytes); }

        const juce::MemoryBlock& bytes;
        bool loaded = false;
    } loader(bytes);
    plugin.getExtensions(loader);
    return loader.loaded;
}
} // namespace

TEST(HostPresetFiles, EveryFactoryPresetLoadsWithItsValues)
{
    namespace parameters = zorozir_parameters;
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);
    auto normalised = [](float value, const parameters::Spec& spec)
    { return (value - spec.minimum) / (spec.maximum - spec.minimum); };

    const juce::File folder(testing_support::buildMachinePath(OSTREL_VST3_PRESETS_DIR));
    for (const auto& preset : factory_presets::all)
    {
        // Another preset first, so that every value has to change.
        plugin->getParameters()[0]->setValueNotifyingHost(0.5f);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(folder.getChildFile(juce::String(preset.name) + ".vstpreset").loadFileAsData(bytes))
            << preset.name;
        ASSERT_TRUE(loadPresetFile(*plugin, bytes)) << preset.name;

        const float expected[] = {normalised(preset.thresholdDb, parameters::threshold),
                                  normalised(preset.gainDb, parameters::gain),
                                  normalised(preset.positiveDrive, parameters::positive),
                                  normalised(preset.negativeDrive, parameters::negative),
                                  preset.saturate ? 1.0f : 0.0f};
        for (int index = 0; index < 5; ++index)
            EXPECT_NEAR(plugin->getParameters()[index]->getValue(), expected[index], 1.0e-6)
                << preset.name << ", parameter " << index;
    }
}

TEST(HostPresetFiles, APresetFileForAnotherPluginIsRefused)
{
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(juce::File(testing_support::buildMachinePath(OSTREL_VST3_PRESETS_DIR))
                    .getChildFile("Master.vstpreset")
                    .loadFileAsData(bytes));
    static_cast<char*>(bytes.getData())[8] = '0'; // the class ID's first digit
    EXPECT_FALSE(loadPresetFile(*plugin, bytes));
}
