#include "ArvoAudioProcessor.h"

namespace ostrel
{

ArvoAudioProcessor::ArvoAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , state(*this)
{
    state.addListener(this);
}

ArvoAudioProcessor::~ArvoAudioProcessor()
{
    state.removeListener(this);
}

const juce::String ArvoAudioProcessor::getName() const { return "Ostrel Zorozir"; }
double ArvoAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ArvoAudioProcessor::acceptsMidi() const { return false; }
bool ArvoAudioProcessor::producesMidi() const { return false; }
bool ArvoAudioProcessor::hasEditor() const { return true; }
int ArvoAudioProcessor::getNumPrograms() { return 1; }
int ArvoAudioProcessor::getCurrentProgram() { return 0; }
void ArvoAudioProcessor::setCurrentProgram(int) {}
const juce::String ArvoAudioProcessor::getProgramName(int) { return state.presetName; }
void ArvoAudioProcessor::changeProgramName(int, const juce::String&) {}

const juce::String ArvoAudioProcessor::getInputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

const juce::String ArvoAudioProcessor::getOutputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

bool ArvoAudioProcessor::isInputChannelStereoPair(int) const { return true; }
bool ArvoAudioProcessor::isOutputChannelStereoPair(int) const { return true; }
bool ArvoAudioProcessor::silenceInProducesSilenceOut() const { return false; }

void ArvoAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    std::unique_ptr<juce::XmlElement> document(state.convertStateToXml(false));
    copyXmlToBinary(*document, destData);
}

void ArvoAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock(getCallbackLock());

    if (auto document = getXmlFromBinary(data, sizeInBytes))
        state.updateStateFromXML(document.get(), false);
}

void ArvoAudioProcessor::beforePresetLoaded()
{
    suspendProcessing(true);
}

void ArvoAudioProcessor::presetLoaded()
{
    suspendProcessing(false);
}

float ArvoAudioProcessor::LoadingOldParameterValueFromPreset(const juce::String&, float value, int)
{
    return value;
}

} // namespace ostrel
