/*
 * Checks a freshly built processor from the host's side and from the audio code's side. The host
 * sees normalised 0 to 1 values, names and display text, while the audio code reads linear factors
 * and drives that functions bound to the parameters fill in. The tests write through the first and
 * read back through the second. Each test builds its own processor, so no setting carries over to
 * the next.
 */
#include <gtest/gtest.h>

#include "ParameterHelpers.h"
#include "PluginProcessor.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;
using testing_support::setRanged;

TEST(ProcessorParameters, FiveParametersInHostOrder)
{
    OstrelZorozirAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), 5);

    // The arrays run in parallel by host index. Defaults are normalised: gain 0.5 shows as +0.00
    // dB, and a saturation of 0.0 shows as 0.10, the lower end of its range.
    const char* ids[] = {"threshold", "gain", "positive", "negative", "satenable"};
    const char* names[] = {"Threshold", "Input Gain", "Positive Saturation", "Negative Saturation",
                           "Saturate"};
    const char* texts[] = {"+0.00 dB", "+0.00 dB", "0.10", "0.10", "On"};
    const float defaults[] = {1.0f, 0.5f, 0.0f, 0.0f, 1.0f};

    for (int i = 0; i < 5; ++i)
    {
        auto* parameter = dynamic_cast<ostrel::ArvoAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->parameterID, ids[i]);
        EXPECT_EQ(parameter->getName(100), names[i]);
        EXPECT_EQ(parameter->getCurrentValueAsText(), texts[i]);
        EXPECT_FLOAT_EQ(parameter->getDefaultValue(), defaults[i]);
        // Saturate is a two-state switch; the others are continuous.
        const auto isSwitch = parameter->parameterID == "satenable";
        EXPECT_EQ(parameter->isDiscrete(), isSwitch);
        EXPECT_EQ(parameter->isBoolean(), isSwitch);
    }
}

TEST(ProcessorParameters, BoundFunctionsSetTheDspValues)
{
    OstrelZorozirAudioProcessor processor;
    EXPECT_FLOAT_EQ(processor.threshold.load(), 1.0f);
    EXPECT_FLOAT_EQ(processor.inputGain.load(), 1.0f);
    EXPECT_FLOAT_EQ(processor.positiveDrive.load(), 0.1f);
    // The normaliser is 1 / tanh(drive), so the default drive of 0.1 gives 1 / 0.099668 = 10.0333.
    EXPECT_NEAR(processor.currentCurveSettings().positiveNormaliser, 10.0333f, 1e-4f);
    EXPECT_NEAR(processor.currentCurveSettings().negativeNormaliser, 10.0333f, 1e-4f);
    EXPECT_TRUE(processor.saturationEnabled.load());

    // Values here are in the parameter's own unit, dB or drive, not normalised.
    setRanged(processor, parameters::threshold.id, -6.0f);
    setRanged(processor, parameters::gain.id, 9.0f);
    setRanged(processor, parameters::positive.id, 2.0f);
    setRanged(processor, parameters::negative.id, 1.0f);
    setRanged(processor, parameters::saturate.id, 0.0f);

    // Decibels become the factor 10^(dB / 20): -6 gives 0.501187 and 9 gives 2.818383.
    EXPECT_NEAR(processor.threshold.load(), 0.501187f, 1e-6f);
    EXPECT_NEAR(processor.inputGain.load(), 2.818383f, 1e-5f);
    EXPECT_FLOAT_EQ(processor.positiveDrive.load(), 2.0f);
    EXPECT_NEAR(processor.currentCurveSettings().positiveNormaliser, 1.037315f, 1e-6f);
    EXPECT_NEAR(processor.currentCurveSettings().negativeNormaliser, 1.0f / std::tanh(1.0f), 1e-6f);
    EXPECT_FALSE(processor.saturationEnabled.load());
}

TEST(ProcessorParameters, ProgramsAndLayouts)
{
    OstrelZorozirAudioProcessor processor;
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getProgramName(0), "Default");

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    // A layout is accepted when input and output match; mono and stereo may not be mixed.
    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::mono(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), true},
    };
    for (const auto& c : cases)
    {
        // JUCE compares bus counts before asking the processor, so the layout needs one bus each
        // way.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}
