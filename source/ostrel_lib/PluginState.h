#pragma once

#include <functional>
#include <memory>

#include "ArvoAudioParameter.h"

namespace ostrel
{

/** Key in PluginState::properties under which the editor keeps its scale factor (a double). */
inline constexpr const char* UI_SCALE_RATIO = "uiRatio";

/** The per-instance registry of everything that makes up the plug-in's saveable state. */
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
    /** Applies a state document. The flag is ignored. */
    void updateStateFromXML(juce::XmlElement* document, bool);

    // Members in construction order; destruction runs in reverse.
    bool midiLearnRequested = false;
    bool midiUnlearnRequested = false;
    ArvoAudioParameter* midiLearnParameter = nullptr;

private:
    juce::Array<ArvoAudioParameter*> parameters; // registration order; owned by the processor

public:
    juce::String dataFolder;
    int presetVersion = 0;
    int loadedPresetVersion = 0;
    juce::HashMap<juce::String, juce::var> properties; // message thread only
    juce::String presetName;
    juce::String bankName{"Factory"};

private:
    template <typename Callback>
    void callListeners(Callback&& callback);

    juce::Array<Listener*> listeners;
    juce::AudioProcessor& processor;
    std::unique_ptr<ArvoAudioParameter> dummyParameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginState)
};

} // namespace ostrel
