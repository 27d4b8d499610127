/*
 * Checks the hosted VST3's parameters from the host's side, as normalised 0 to 1 values, as texts
 * and as saved state. The text tests convert in both directions on an instance that is never
 * prepared, then make sure that the conversions left the current values alone. The state test
 * moves a saved block from one instance to another, compares values and texts, and finally feeds
 * both the same noise. That last comparison is exact, so both instances must be freshly prepared
 * and out of bypass before it.
 */
#include <gtest/gtest.h>

#include "HostAudio.h"
#include "HostStateBlocks.h"
#include "HostedPlugin.h"

namespace
{
// The plug-in's own parameters only; the wrapper's bypass parameter follows at index 5, so loops
// up to this count leave it out.
constexpr int numPluginParameters = 5;

// The plain values that normalised 0 and 1 stand for; the mapping between them is linear.
struct Range
{
    float start, end;
};
const Range ranges[numPluginParameters] = {
    {-10.0f, 0.0f}, {-9.0f, 9.0f}, {0.1f, 2.0f}, {0.1f, 2.0f}, {0.0f, 1.0f}};

/** Runs the same loud noise through two instances and answers whether they sound the same. */
::testing::AssertionResult processIdentically(juce::AudioPluginInstance& first,
                                              juce::AudioPluginInstance& second)
{
    // The fixed seed makes a failure repeatable, and one generator across all blocks gives each
    // block different noise.
    juce::Random random(11);
    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> a(2, 256);
        host_support::fillNoise(a, random, 1.5f);
        // The copy has to be taken before the first run, which overwrites a with its output.
        juce::AudioBuffer<float> b(a);
        host_support::runHostBlock(first, a);
        host_support::runHostBlock(second, b);
        // Exact comparison without a tolerance; a NaN in either output also fails, since NaN
        // differs from everything.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                if (a.getSample(channel, i) != b.getSample(channel, i))
                    return ::testing::AssertionFailure()
                           << "block " << block << " channel " << channel << " sample " << i << ": "
                           << a.getSample(channel, i) << " vs " << b.getSample(channel, i);
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// A host labels automation lanes, tooltips and typed-in values with texts for values other
// than the current one, and reads typed texts back.
TEST(HostParameterTexts, TextsForOtherValuesAndTheirRoundTrip)
{
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);
    auto& parameters = plugin->getParameters();

    struct TextCase
    {
        int index;
        float value;
        const char* text;
    };
    // Parameter 2 at 0.5, for example, is 0.1 + 0.5 * 1.9 = 1.05. Zero decibels carries a plus
    // sign.
    const TextCase texts[] = {
        {0, 0.0f, "-10.00 dB"}, {0, 0.25f, "-7.50 dB"}, {0, 0.5f, "-5.00 dB"}, {0, 1.0f, "+0.00 dB"},
        {1, 0.0f, "-9.00 dB"},  {1, 0.25f, "-4.50 dB"}, {1, 0.5f, "+0.00 dB"}, {1, 1.0f, "+9.00 dB"},
        {2, 0.0f, "0.10"},      {2, 0.5f, "1.05"},      {2, 1.0f, "2.00"},     {3, 0.0f, "0.10"},
        {3, 1.0f, "2.00"},      {4, 0.0f, "Off"},       {4, 1.0f, "On"},
    };
    for (const auto& c : texts)
    {
        EXPECT_EQ(parameters[c.index]->getText(c.value, 100), c.text)
            << "parameter " << c.index << " at " << c.value;
        EXPECT_NEAR(parameters[c.index]->getValueForText(c.text), c.value, 1.0e-6f) << c.text;
    }

    // Every value reads back from its own text within the text's two decimals.
    for (int index = 0; index < 4; ++index)
    {
        // Rounding to two decimals moves the plain value by up to 0.005, divided here by the range
        // to normalise it. Parameter 2 at 0.025 is 0.1475, shown as 0.15: 0.0013 off, within
        // 0.0026.
        const auto tolerance = 0.005f / (ranges[index].end - ranges[index].start) + 1.0e-6f;
        for (int step = 0; step <= 40; ++step)
        {
            const auto value = (float) step / 40.0f;
            const auto text = parameters[index]->getText(value, 100);
            EXPECT_NEAR(parameters[index]->getValueForText(text), value, tolerance) << index << ": " << text;
        }
    }

    // Asking about other values leaves the current ones alone.
    const char* current[] = {"+0.00 dB", "+0.00 dB", "0.10", "0.10", "On"};
    // These are the values of a fresh instance, so a conversion that stored its argument would
    // show up here.
    for (int index = 0; index < numPluginParameters; ++index)
        EXPECT_EQ(parameters[index]->getCurrentValueAsText(), current[index]);
}

// What a user types into a host's value field.
TEST(HostParameterTexts, TypedTextsAsHostsPassThemOn)
{
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);
    auto& parameters = plugin->getParameters();

    struct Typed
    {
        int index;
        const char* text;
        float value;
    };
    // Numbers outside the range are clamped, with or without a unit: -3 dB gives (-3 + 10) / 10 =
    // 0.7, +20 dB gives 1.
    const Typed typed[] = {
        {0, "-3", 0.7f},   {0, "-3 dB", 0.7f},   {0, " -2.5dB", 0.75f}, {0, "+20 dB", 1.0f}, {0, "-40", 0.0f},
        {0, "-inf", 0.0f}, {1, "4.5 dB", 0.75f}, {1, "-INF dB", 0.0f},  {2, "1.05", 0.5f},   {3, "7", 1.0f},
        {3, "0", 0.0f},    {4, "off", 0.0f},     {4, "On", 1.0f},       {4, "0", 0.0f},      {4, "1", 1.0f},
    };
    for (const auto& t : typed)
        EXPECT_NEAR(parameters[t.index]->getValueForText(t.text), t.value, 1.0e-5f)
            << "parameter " << t.index << " typed " << t.text;

    // Text without a number keeps the current value.
    parameters[1]->setValueNotifyingHost(0.25f);
    // 0.25 is not the initial 0.5, so falling back to the initial value would fail.
    EXPECT_NEAR(parameters[1]->getValueForText("loud"), 0.25f, 1.0e-6f);
}

// Every parameter set through the host survives a save and a load into another instance, with
// or without blocks processed in between, and the second instance then sounds the same.
TEST(HostParameterState, EveryValueSurvivesSaveAndLoadIntoASecondInstance)
{
    // Each value differs from a fresh instance's, so a load that did nothing cannot pass.
    const float values[numPluginParameters] = {0.3f, 0.8f, 0.6f, 0.2f, 0.0f};

    for (const auto processBeforeSaving : {false, true})
    {
        SCOPED_TRACE(processBeforeSaving ? "processing before the save" : "saved while stopped");
        auto first = host_support::loadVst3(48000.0, 256);
        auto second = host_support::loadVst3(48000.0, 256);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        if (processBeforeSaving)
            first->prepareToPlay(48000.0, 256);

        for (int i = 0; i < numPluginParameters; ++i)
            first->getParameters()[i]->setValueNotifyingHost(values[i]);
        first->getBypassParameter()->setValueNotifyingHost(1.0f);
        if (processBeforeSaving)
        {
            // Silence is enough here: the block only has to run between the changes and the save.
            juce::AudioBuffer<float> buffer(2, 256);
            buffer.clear();
            host_support::runHostBlock(*first, buffer);
        }

        juce::MemoryBlock saved;
        first->getStateInformation(saved);
        second->setStateInformation(saved.getData(), (int) saved.getSize());

        for (int i = 0; i < numPluginParameters; ++i)
        {
            EXPECT_NEAR(second->getParameters()[i]->getValue(), values[i], 1.0e-6f) << "parameter " << i;
            EXPECT_EQ(second->getParameters()[i]->getCurrentValueAsText(),
                      first->getParameters()[i]->getCurrentValueAsText());
        }
        EXPECT_EQ(second->getBypassParameter()->getValue(), 1.0f);

        // Bypassed instances would both return the delayed input and match whatever their
        // parameters were.
        first->getBypassParameter()->setValueNotifyingHost(0.0f);
        second->getBypassParameter()->setValueNotifyingHost(0.0f);
        // The first instance may already have processed a block; preparing it again starts both
        // from the same point.
        first->releaseResources();
        first->prepareToPlay(48000.0, 256);
        second->prepareToPlay(48000.0, 256);
        EXPECT_TRUE(processIdentically(*first, *second));
    }
}
