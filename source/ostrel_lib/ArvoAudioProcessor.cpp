/*
 * Saves and restores a plug-in's state as an XML document inside the host's binary block, and
 * answers the host's fixed questions about programs, channels and MIDI. Saving copies the editor
 * size into string parameters before the document is built; restoring checks the block, applies
 * the document and then reads the size back from those parameters. Both hold stateLock, and
 * restoring also holds the callback lock. The object listens to its own state, so that the load
 * hooks can suspend processing.
 */
#include "ArvoAudioProcessor.h"

#include "NumberText.h"
#include "StateDocumentParser.h"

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
    // The state member outlives this body, so it can still be told to drop the pointer.
    state.removeListener(this);
}

const juce::String ArvoAudioProcessor::getName() const
{
    return "Ostrel Zorozir";
}
double ArvoAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool ArvoAudioProcessor::acceptsMidi() const
{
    return false;
}
bool ArvoAudioProcessor::producesMidi() const
{
    return false;
}
bool ArvoAudioProcessor::hasEditor() const
{
    return true;
}
int ArvoAudioProcessor::getNumPrograms()
{
    return 1;
}
int ArvoAudioProcessor::getCurrentProgram()
{
    return 0;
}
void ArvoAudioProcessor::setCurrentProgram(int) {}
const juce::String ArvoAudioProcessor::getProgramName(int)
{
    // A restore holds the same lock, so the name is not read halfway through one.
    const juce::ScopedLock lock(stateLock);
    return state.presetName;
}
void ArvoAudioProcessor::changeProgramName(int, const juce::String&) {}

const juce::String ArvoAudioProcessor::getInputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

const juce::String ArvoAudioProcessor::getOutputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

bool ArvoAudioProcessor::isInputChannelStereoPair(int) const
{
    return true;
}
bool ArvoAudioProcessor::isOutputChannelStereoPair(int) const
{
    return true;
}
bool ArvoAudioProcessor::silenceInProducesSilenceOut() const
{
    return false;
}

void ArvoAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock(stateLock);

    // A width of 0 means unset: the string parameters are then left as they are instead of being
    // overwritten with 0.
    const auto width = uiWidth.load();
    if (width > 0)
    {
        const auto height = uiHeight.load();
        for (auto [name, size] : {std::pair<const char*, int>{"UIWidth", width}, {"UIHeight", height}})
        {
            if (auto* existing = state.findStringParameter(name))
                existing->value = juce::String(size);
            else
                state.addStringParameter(name, juce::String(size));
        }
    }

    std::unique_ptr<juce::XmlElement> document(state.convertStateToXml(false));
    copyXmlToBinary(*document, destData);
}

std::unique_ptr<juce::XmlElement> ArvoAudioProcessor::readStateBlock(const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;

    // The header is two little-endian 32-bit numbers, the magic and the text length, so 8 bytes or
    // fewer hold no text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != magic)
        return nullptr;

    // A block that declares more text than it carries was cut short.
    const auto declared = (int) juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    // The cast turns a length of 2^31 or more negative, so the first test refuses it. A 100-byte
    // block may declare 92 at most.
    if (declared <= 0 || declared > sizeInBytes - 8)
        return nullptr;

    const auto* text = static_cast<const char*>(data) + 8;
    return parseStateDocument(text, (size_t) declared);
}

void ArvoAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // The callback lock keeps audio callbacks out while values change. It is taken before
    // stateLock; code that needs both must keep this order, or two threads can deadlock.
    const juce::ScopedLock callbackLock(getCallbackLock());
    const juce::ScopedLock lock(stateLock);

    if (auto document = readStateBlock(data, sizeInBytes))
    {
        // The editor size is kept in string parameters; an instance that never saved has
        // none yet, and its size would be lost without them. A document the loader ignores
        // (another root) must not add them either.
        if (document->getTagName().equalsIgnoreCase("PluginState"))
            for (auto* name : {"UIWidth", "UIHeight"})
                if (document->hasAttribute(name) && state.findStringParameter(name) == nullptr)
                    state.addStringParameter(name, "0");

        state.updateStateFromXML(document.get(), false);
    }

    // This runs even when the block was refused: the sizes then come from the parameters already
    // present, and a missing one gives 0, which means unset.
    auto sizeFrom = [this](const char* name)
    {
        auto* stringParameter = state.findStringParameter(name);
        return stringParameter != nullptr ? readInt(stringParameter->value) : 0;
    };
    uiWidth = sizeFrom("UIWidth");
    uiHeight = sizeFrom("UIHeight");

    announceParameterValuesToLv2Host();
}

void ArvoAudioProcessor::announceParameterValuesToLv2Host()
{
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners(parameter->getValue());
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
