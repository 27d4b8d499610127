#pragma once

#include <functional>
#include <memory>

#include "ArvoAudioParameter.h"
#include "BPMAndTimeSignature.h"
#include "EffectRackOrder.h"
#include "EnvelopeStages.h"
#include "FloatArrayGroup.h"
#include "FloatArrayParameter.h"
#include "HaldenDefaultLookAndFeel.h"
#include "SampleRecord.h"
#include "SequencerSteps.h"
#include "StateClient.h"
#include "StringParameter.h"
#include "WavetableSource.h"

namespace ostrel
{

/** Key in PluginState::properties under which the editor keeps its scale factor (a double). */
inline constexpr const char* UI_SCALE_RATIO = "uiRatio";

/** The per-instance registry of everything that makes up the plug-in's saveable state: the host
    parameters, named strings, the auxiliary and media objects of the maker's products, the
    preset and bank names, and the state document written from all of it and read back. */
class PluginState : public ArvoAudioParameter::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void beforePresetLoaded() = 0;
        virtual void presetLoaded() = 0;
        virtual void stateWasInitialised() {}
    };

    explicit PluginState(juce::AudioProcessor& owningProcessor);
    ~PluginState() override;

    /** Hands the parameter to the processor (which owns it from then on) and registers it. */
    void addAudioParameter(ArvoAudioParameter* parameter, bool loadSilently, bool suppressGestures);

    /** The first registered parameter with exactly this ID, or the never-registered dummy. */
    ArvoAudioParameter& getParameter(const juce::String& parameterID);
    const juce::Array<ArvoAudioParameter*>& getParameters() const { return parameters; }
    ArvoAudioParameter& getDummyParameter() { return *dummyParameter; }

    void addStringParameter(juce::String name, juce::String defaultValue);
    /** The first string parameter of that name, or null. */
    StringParameter* findStringParameter(const juce::String& name) const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void bind(juce::String parameterID, juce::Slider* slider, bool syncControls, juce::Label* valueLabel,
              bool showPopup);
    void bind(juce::String parameterID, juce::Button* button, bool syncControls);
    /** Appends the function to the parameter's bound functions; with callNow it is called at once
        with the current ranged value, otherwise it first hears of the next change. */
    void bindToFunction(juce::String parameterID, std::function<void(float)> function, bool callNow);

    void parameterChanged(ArvoAudioParameter&) override {}
    void popupMenuResult(ArvoAudioParameter& parameter, int result) override;

    /** Builds the state document; the caller owns the result. The flag is ignored. */
    juce::XmlElement* convertStateToXml(bool);
    /** Applies a state document; a document with another root tag changes nothing. The flag is
        ignored. */
    void updateStateFromXML(juce::XmlElement* document, bool);

    // Members in construction order; destruction runs in reverse.
    BPMAndTimeSignature bpmAndTimeSignature;
    // The maker's drawing style, for products that use it; no component of this plug-in does.
    std::unique_ptr<HaldenDefaultLookAndFeel> lookAndFeel;
    bool midiLearnRequested = false;
    bool midiUnlearnRequested = false;
    ArvoAudioParameter* midiLearnParameter = nullptr;

private:
    juce::Array<ArvoAudioParameter*> parameters; // registration order; owned by the processor

public:
    bool useExpansionsFolder = true;
    juce::Array<StateClient*> stateClients; // not owned
    juce::Array<SampleRecord*> samples;     // not owned
    juce::String dataFolder;
    int presetVersion = 0;
    int loadedPresetVersion = 0;
    SequencerSteps sequencerSteps;
    juce::HashMap<juce::String, juce::var> properties; // message thread only
    juce::String presetName;
    juce::String bankName{"Factory"};

private:
    juce::Array<Listener*> listeners;
    juce::AudioProcessor& processor;

public:
    juce::OwnedArray<StringParameter> stringParameters;
    juce::OwnedArray<EffectRackOrder> effectRackOrders;
    juce::OwnedArray<EnvelopeStages> envelopeStages;
    juce::OwnedArray<WavetableSource> wavetables;
    juce::OwnedArray<FloatArrayParameter> floatArrayParameters;
    juce::OwnedArray<FloatArrayGroup> floatArrayGroups;

private:
    std::unique_ptr<ArvoAudioParameter> dummyParameter;

    void applyParameters(const juce::XmlElement& document);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginState)
};

} // namespace ostrel
