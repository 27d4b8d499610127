#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PluginState.h"

namespace ostrel
{

/** Base of the maker's processors: stereo buses, the state registry, the host's state block and
    the preset hooks that suspend processing while a state document is applied. */
class ArvoAudioProcessor : public juce::AudioProcessor, public PluginState::Listener
{
public:
    ArvoAudioProcessor();
    ~ArvoAudioProcessor() override;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int) override;
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String&) override;
    const juce::String getInputChannelName(int channelIndex) const override;
    const juce::String getOutputChannelName(int channelIndex) const override;
    bool isInputChannelStereoPair(int) const override;
    bool isOutputChannelStereoPair(int) const override;
    bool silenceInProducesSilenceOut() const override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    void beforePresetLoaded() override;
    void presetLoaded() override;
    /** Translates a value from a document older than state.presetVersion; the base keeps it. */
    virtual float LoadingOldParameterValueFromPreset(const juce::String& parameterID, float value,
                                                     int documentVersion);

    /** In the LV2 build, tells the host every parameter's current value. JUCE's LV2 wrapper passes
        a value to the host only when the parameter's listeners hear of it, which neither a new
        instance nor a state load does; other formats read the values themselves and see nothing
        here, so a VST3 host is not told of edits during a load. */
    void announceParameterValuesToLv2Host();

    /** The state document inside a host block, or null when the block is not one we accept:
        too short, another leading number, a length of 0 or more than the block holds, or text
        that the strict document reader does not accept. */
    static std::unique_ptr<juce::XmlElement> readStateBlock(const void* data, int sizeInBytes);

    PluginState state;
    // Editor size in pixels as last stored by the editor, 0 = unset. Written by the editor on
    // the message thread and by a state restore; read when saving state.
    std::atomic<int> uiWidth{0};
    std::atomic<int> uiHeight{0};

private:
    // Serialises saving against restoring, which hosts may do from different threads.
    juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ArvoAudioProcessor)
};

} // namespace ostrel
