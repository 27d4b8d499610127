#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

class PopupDisplayComponent;

/** A host-automatable parameter that also drives and follows the controls bound to it.

    Two value scales meet here: the normalised value (0..1) that the host sees and that is
    stored, and the ranged value in real units that controls show and bound functions get.
    setValue() may run on any thread, the audio thread included; everything that touches
    controls or listeners runs on the message thread through the async update.

    It carries its ID in JUCE's parameter-with-ID base, so that every plug-in format gets a stable,
    unique identifier for it (LV2 ports are named after it); the display name is that base's
    `name`.
*/
class ArvoAudioParameter : public juce::AudioProcessorParameterWithID,
                           public juce::Slider::Listener,
                           public juce::Button::Listener,
                           public juce::ComboBox::Listener,
                           public juce::MouseListener,
                           public juce::Value::Listener,
                           public juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Message thread, after any change (host, GUI, state loading) and once on registration. */
        virtual void parameterChanged(ArvoAudioParameter&) = 0;
        virtual void parameterChangedFromUI(ArvoAudioParameter&) {}
        virtual void parameterChangedFromUIStart(ArvoAudioParameter&) {}
        virtual void parameterChangedFromUIEnd(ArvoAudioParameter&) {}
        virtual void popupMenuResult(ArvoAudioParameter&, int) {}
    };

    /** The default is given in ranged units; interval 0 means continuous; skew 1 is linear. */
    ArvoAudioParameter(const juce::String& parameterID, juce::String name, float defaultValue, float minValue,
                       float maxValue, float interval, float skew);
    ~ArvoAudioParameter() override;

    float getValue() const override;
    /** Takes a normalised value on any thread; ignores one that is not finite and clamps others
        to 0..1. */
    void setValue(float newValue) override;
    /** Stores a value from a state document without calling bound functions or listeners; the
        bound slider or button follows when this runs on the message thread. */
    void setValueSilently(float newValue);
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    /** Describes the normalised value it is given (hosts ask for values other than the current one). */
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    /** Reads a text in real units, as getText writes it or as a person types it, and returns it
        normalised and clamped to the range. A text that does not parse gives the current value. */
    float getValueForText(const juce::String& text) const override;

    void handleAsyncUpdate() override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void sliderValueChanged(juce::Slider*) override;
    void buttonStateChanged(juce::Button*) override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void valueChanged(juce::Value&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;

    virtual float getRangedValue() const;
    virtual void bind(juce::ComboBox* comboBoxToBind, bool shouldSyncControls);
    virtual void bindLinked(juce::ComboBox* comboBoxToBind);

    float normalise(float rangedValue) const;
    float toRanged(float normalisedValue) const;
    void setRange(float start, float end, float interval, float skew);
    const juce::NormalisableRange<float>& getRange() const { return range; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** Called on the thread that changes the value, with the ranged value. */
    void addBoundFunction(std::function<void(float)> function);
    void callBoundFunctions();

    void unBind();

    /** The parameter's name, ": " and its current text, as the value bubble shows it. */
    juce::String getDisplayText();
    /** The parameter's context menu; prepared but not shown, so it always answers 0. */
    virtual int openPopupMenu(juce::Component* clickedComponent);

    const juce::String parameterID;

    // Set only through the registry at registration.
    bool loadSilently = false;
    bool suppressGestures = false;

    // Bound controls: non-owning, message thread only, null when not bound.
    bool showPopup = true;
    juce::Label* valueLabel = nullptr;
    juce::Slider* slider = nullptr;
    juce::Button* button = nullptr;
    juce::ComboBox* comboBox = nullptr;
    juce::ComboBox* linkedComboBox = nullptr;
    std::unique_ptr<PopupDisplayComponent> popupDisplay;

    // Set while a value that came from outside is being pushed into the controls, so that
    // the control's own callback does not write it back as a GUI edit. Written by setValue
    // on any thread and by the control callbacks on the message thread.
    std::atomic<bool> ignoreControlCallbacks{false};
    // Read by setValue on any thread, written when binding on the message thread.
    std::atomic<bool> syncControls{true};

    const float defaultValue;
    int midiControllerNumber = -1;

protected:
    /** Reads a ranged value from a text; false when the text does not parse. */
    virtual bool parseRangedValue(const juce::String& text, float& rangedValue) const;

    /** Reads the leading number of a text; false when the text does not start with one. */
    static bool readLeadingNumber(const juce::String& text, double& number);

private:
    template <typename Callback>
    void callListeners(Callback&& callback);
    bool sliderIsDisabled() const;
    void endGestureIfOpen();

    // Whether a drag of the bound slider has begun a gesture that has not ended; message thread.
    bool gestureOpen = false;
    // The current normalised value: written by setValue on any thread, read everywhere.
    std::atomic<float> currentValue;
    // Mirror of currentValue for JUCE's Value system; written on the message thread only.
    juce::Value value;
    juce::NormalisableRange<float> range;
    juce::Array<Listener*> listeners;
    juce::Array<std::function<void(float)>> boundFunctions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ArvoAudioParameter)
};

} // namespace ostrel
