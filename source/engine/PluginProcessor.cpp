#include "PluginProcessor.h"

#include <cmath>

#include "DecibelsParameter.h"
#include "OnOffParameter.h"

namespace
{
float decibelsToGain(float decibels)
{
    return std::pow(10.0f, decibels * 0.05f);
}
} // namespace

OstrelZorozirAudioProcessor::OstrelZorozirAudioProcessor()
{
    createParameters();
    bindParameterFunctions();
}

OstrelZorozirAudioProcessor::~OstrelZorozirAudioProcessor() = default;

void OstrelZorozirAudioProcessor::createParameters()
{
    state.addAudioParameter(new ostrel::DecibelsParameter("threshold", "Threshold", 0.0f, -10.0f, 0.0f, 0.0f, 1.0f),
                            false, false);
    state.addAudioParameter(new ostrel::DecibelsParameter("gain", "Input Gain", 0.0f, -9.0f, 9.0f, 0.0f, 1.0f),
                            false, false);
    state.addAudioParameter(
        new ostrel::ArvoAudioParameter("positive", "Positive Saturation", 0.1f, 0.1f, 2.0f, 0.0f, 1.0f), false, false);
    state.addAudioParameter(
        new ostrel::ArvoAudioParameter("negative", "Negative Saturation", 0.1f, 0.1f, 2.0f, 0.0f, 1.0f), false, false);
    state.addAudioParameter(new ostrel::OnOffParameter("satenable", "Saturate", 1.0f, 0.0f, 1.0f, 0.0f, 1.0f), false,
                            false);
}

void OstrelZorozirAudioProcessor::bindParameterFunctions()
{
    constexpr auto relaxed = std::memory_order_relaxed;

    state.bindToFunction(
        "threshold", [this](float decibels) { threshold.store(decibelsToGain(decibels), relaxed); }, true);
    state.bindToFunction(
        "gain", [this](float decibels) { inputGain.store(decibelsToGain(decibels), relaxed); }, true);
    state.bindToFunction(
        "positive",
        [this](float drive) {
            positiveDrive.store(drive, relaxed);
            positiveNormaliser.store(1.0f / std::tanh(drive), relaxed);
        },
        true);
    state.bindToFunction(
        "negative",
        [this](float drive) {
            negativeDrive.store(drive, relaxed);
            negativeNormaliser.store(1.0f / std::tanh(drive), relaxed);
        },
        true);
    state.bindToFunction(
        "satenable", [this](float on) { saturationEnabled.store(on != 0.0f, relaxed); }, true);
}

const juce::String OstrelZorozirAudioProcessor::getName() const { return "Ostrel Zorozir"; }

void OstrelZorozirAudioProcessor::prepareToPlay(double, int) {}

void OstrelZorozirAudioProcessor::releaseResources() {}

void OstrelZorozirAudioProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double OstrelZorozirAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool OstrelZorozirAudioProcessor::acceptsMidi() const { return false; }
bool OstrelZorozirAudioProcessor::producesMidi() const { return false; }
bool OstrelZorozirAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* OstrelZorozirAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

bool OstrelZorozirAudioProcessor::hasEditor() const { return true; }
int OstrelZorozirAudioProcessor::getNumPrograms() { return 1; }
int OstrelZorozirAudioProcessor::getCurrentProgram() { return 0; }
void OstrelZorozirAudioProcessor::setCurrentProgram(int) {}
const juce::String OstrelZorozirAudioProcessor::getProgramName(int) { return {}; }
void OstrelZorozirAudioProcessor::changeProgramName(int, const juce::String&) {}

bool OstrelZorozirAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstrelZorozirAudioProcessor();
}
