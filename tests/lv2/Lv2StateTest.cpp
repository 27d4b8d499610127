#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include "EngineReference.h"
#include "LilvHost.h"
#include "TestSignals.h"

namespace
{
using namespace lv2_testing;

constexpr double sampleRate = 48000.0;
constexpr const char* stateKey = OSTREL_LV2_URI "#state";
constexpr const char* legacyStateKey = OSTREL_LV2_URI ":StateString";

/** The engine's state block with an editor size and a threshold of its own. */
juce::MemoryBlock engineStateBlock(int width, int height, float thresholdDb)
{
    OstrelZorozirAudioProcessor processor;
    processor.uiWidth = width;
    processor.uiHeight = height;
    testing_support::setRanged(processor, zorozir_parameters::threshold.id, thresholdDb);
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

Instance::Property chunkOf(const juce::MemoryBlock& block)
{
    return {LV2_ATOM__Chunk, std::string(static_cast<const char*>(block.getData()), block.getSize())};
}

/** The editor width in the state document the instance saves; -1 if it saves none. */
int savedEditorWidth(Instance& instance)
{
    const auto saved = instance.saveProperties();
    const auto found = saved.find(stateKey);
    if (found == saved.end() || found->second.type != LV2_ATOM__Chunk)
        return -1;
    const auto& bytes = found->second.value;
    auto document = ostrel::ArvoAudioProcessor::readStateBlock(bytes.data(), (int) bytes.size());
    return document != nullptr ? document->getIntAttribute("UIWidth", 0) : -1;
}

/** A session of 1.0.1: JUCE's LV2 wrapper kept the state block, base64, under its own key. */
std::string legacySession(const juce::MemoryBlock& block)
{
    return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
           "<urn:test:session>\n\ta pset:Preset ;\n\tlv2:appliesTo <" OSTREL_LV2_URI "> ;\n"
           "\tstate:state [\n\t\t<" OSTREL_LV2_URI ":StateString> \"" +
           block.toBase64Encoding().toStdString() + "\"\n\t] .\n";
}
} // namespace

// The host saves the state document and the control ports; a new instance restored from them has
// both back: the editor size from the document, the parameters from the ports.
TEST(Lv2State, RoundTripThroughTheHostsStateApi)
{
    World world;
    Instance first(world, sampleRate, BlockOptions::fourBytes, 512);
    ASSERT_TRUE(first.valid());
    ASSERT_EQ(first.restoreProperties({{stateKey, chunkOf(engineStateBlock(777, 555, -2.0f))}}),
              LV2_STATE_SUCCESS);
    first.setControl("threshold", -3.0f);
    first.setControl("satenable", 0.0f);

    auto* state = first.saveState();
    ASSERT_NE(state, nullptr);
    Instance second(world, sampleRate, BlockOptions::fourBytes, 512);
    second.restoreState(state);
    lilv_state_free(state);

    EXPECT_EQ(savedEditorWidth(second), 777);
    EXPECT_EQ(second.control("threshold"), -3.0f);
    EXPECT_EQ(second.control("satenable"), 0.0f);
}

// The ports are the parameters: a document's own values give way to them once restored.
TEST(Lv2State, PortsOverrideTheParameterValuesOfARestoredDocument)
{
    World world;
    Instance instance(world, sampleRate, BlockOptions::fourBytes, 512);
    ASSERT_TRUE(instance.valid());
    instance.activate();
    auto input = testing_support::makeTestSignal(testing_support::TestSignal::sineSweep, 2, 4096, sampleRate);
    input.applyGain(1.5f);
    instance.process(input, {512});

    ASSERT_EQ(instance.restoreProperties({{stateKey, chunkOf(engineStateBlock(0, 0, -8.0f))}}),
              LV2_STATE_SUCCESS);
    instance.activate();
    EXPECT_LE(largestDifference(instance.process(input, {512}), renderWithEngine({}, input, sampleRate)),
              1.0e-6f);
}

// Sessions saved with 1.0.1 hold the block under JUCE's key: the editor size and the document's
// objects come back; the parameters are the host's ports (their defaults, as 1.0.1 had none).
TEST(Lv2State, RestoresASessionOfVersion101)
{
    World world;
    auto* state = lilv_state_new_from_string(world.get(), &world.urids.mapFeatureData,
                                             legacySession(engineStateBlock(640, 400, -8.0f)).c_str());
    ASSERT_NE(state, nullptr);
    Instance instance(world, sampleRate, BlockOptions::fourBytes, 512);
    ASSERT_TRUE(instance.valid());
    instance.restoreState(state);
    lilv_state_free(state);
    EXPECT_EQ(savedEditorWidth(instance), 640);
}

// What a host hands back is outside bytes: another type, a cut block or text that is no base64
// must leave the instance as it was.
TEST(Lv2State, RefusesOrIgnoresDamagedState)
{
    World world;
    Instance instance(world, sampleRate, BlockOptions::fourBytes, 512);
    ASSERT_TRUE(instance.valid());
    ASSERT_EQ(instance.restoreProperties({{stateKey, chunkOf(engineStateBlock(700, 500, 0.0f))}}),
              LV2_STATE_SUCCESS);

    const auto block = engineStateBlock(300, 200, 0.0f);
    auto cut = chunkOf(block);
    cut.value.resize(cut.value.size() / 2);
    EXPECT_EQ(instance.restoreProperties({{stateKey, {LV2_ATOM__String, "<PluginState/>"}}}),
              LV2_STATE_ERR_BAD_TYPE);
    EXPECT_EQ(instance.restoreProperties({{"urn:test:other", chunkOf(block)}}), LV2_STATE_ERR_NO_PROPERTY);
    instance.restoreProperties({{stateKey, cut}});
    instance.restoreProperties({{legacyStateKey, {LV2_ATOM__String, "not base64 at all ###"}}});
    EXPECT_EQ(savedEditorWidth(instance), 700);
}

// Every factory preset is in the bundle under its name, and applying it sets the five ports.
TEST(Lv2Presets, EveryFactoryPresetSetsItsValues)
{
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    auto* presets = lilv_plugin_get_related(world.plugin(), world.uri(LV2_PRESETS__Preset));
    auto* label = world.uri(LILV_NS_RDFS "label");

    std::map<std::string, LilvState*> byName;
    LILV_FOREACH(nodes, i, presets)
    {
        const auto* preset = lilv_nodes_get(presets, i);
        lilv_world_load_resource(world.get(), preset);
        auto* labels = lilv_world_find_nodes(world.get(), preset, label, nullptr);
        if (labels != nullptr && lilv_nodes_size(labels) == 1)
            byName[lilv_node_as_string(lilv_nodes_get_first(labels))] =
                lilv_state_new_from_world(world.get(), &world.urids.mapFeatureData, preset);
        lilv_nodes_free(labels);
    }
    lilv_nodes_free(presets);
    EXPECT_EQ(byName.size(), std::size(factory_presets::all));

    for (const auto& preset : factory_presets::all)
    {
        SCOPED_TRACE(preset.name);
        const auto found = byName.find(preset.name);
        ASSERT_NE(found, byName.end());
        ASSERT_NE(found->second, nullptr);

        Instance instance(world, sampleRate, BlockOptions::fourBytes, 512);
        instance.restoreState(found->second);
        const auto expected = Settings::of(preset);
        EXPECT_EQ(instance.control("threshold"), expected.threshold);
        EXPECT_EQ(instance.control("gain"), expected.gain);
        EXPECT_EQ(instance.control("positive"), expected.positive);
        EXPECT_EQ(instance.control("negative"), expected.negative);
        EXPECT_EQ(instance.control("satenable"), expected.saturate);
    }
    for (auto& [name, state] : byName)
        lilv_state_free(state);
}
