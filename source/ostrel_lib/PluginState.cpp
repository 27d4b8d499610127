/*
 * Registers the objects that make up the saved state and ties parameters to controls. Parameters
 * are added to the processor and to a local list; lookups by ID go through that list, and the bind
 * functions use them to connect sliders, buttons and callbacks. Parameters must be added before
 * they are bound, since an unknown ID quietly resolves to the dummy.
 */
#include "PluginState.h"

#include "ListenerWalk.h"
#include "PlatformFolders.h"

namespace ostrel
{

PluginState::PluginState(juce::AudioProcessor& owningProcessor)
    : lookAndFeel(std::make_unique<HaldenDefaultLookAndFeel>(this))
    , processor(owningProcessor)
    , dummyParameter(std::make_unique<ArvoAudioParameter>("dummy", "dum", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f))
{
    // Room is reserved up front to avoid repeated growth while parameters register; 300 is no
    // limit.
    parameters.ensureStorageAllocated(300);
    properties.set(UI_SCALE_RATIO, 1.0);
    // Kept as a path string; loading a document turns it back into a File for the wavetables.
    dataFolder = platform_folders::makerData("Ostrel Audio").getFullPathName();
}

PluginState::~PluginState() = default;

void PluginState::addAudioParameter(ArvoAudioParameter* parameter, bool shouldLoadSilently,
                                    bool shouldSuppressGestures)
{
    processor.addParameter(parameter);
    parameters.add(parameter);
    parameter->addListener(this);
    // Read when a document is applied: silent parameters take a separate path there, without
    // conversion of values from older presets.
    parameter->loadSilently = shouldLoadSilently;
    parameter->suppressGestures = shouldSuppressGestures;
}

ArvoAudioParameter& PluginState::getParameter(const juce::String& parameterID)
{
    for (auto* parameter : parameters)
        if (parameter->parameterID == parameterID)
            return *parameter;

    // Callers get a reference and need no null check. Since the dummy is not in the list, nothing
    // written to it reaches the state document.
    return *dummyParameter;
}

void PluginState::addStringParameter(juce::String name, juce::String defaultValue)
{
    stringParameters.add(new StringParameter(std::move(name), std::move(defaultValue)));
}

StringParameter* PluginState::findStringParameter(const juce::String& name) const
{
    for (auto* stringParameter : stringParameters)
        if (stringParameter->name == name)
            return stringParameter;
    return nullptr;
}

void PluginState::addListener(Listener* listener)
{
    // A listener added twice is still called once per event, and a single removal is enough to
    // detach it.
    listeners.addIfNotAlreadyThere(listener);
}

void PluginState::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void PluginState::bind(juce::String parameterID, juce::Slider* slider, bool syncControls,
                       juce::Label* valueLabel, bool showPopup)
{
    auto& parameter = getParameter(parameterID);
    // The parameter holds one slider and one label at a time, so a later bind to the same ID
    // replaces these pointers.
    parameter.valueLabel = valueLabel;
    parameter.showPopup = showPopup;
    parameter.syncControls = syncControls;
    parameter.slider = slider;

    slider->addListener(&parameter);
    slider->setName(parameter.name);
    slider->setComponentID(parameter.name);

    const auto& range = parameter.getRange();
    // The default is stored normalised while the slider works in real units: with a linear range
    // of -24 to 24, a default of 0.5 makes a double click return to 0.
    slider->setDoubleClickReturnValue(true, (double) range.convertFrom0to1(parameter.getDefaultValue()));

    if (syncControls)
    {
        slider->addMouseListener(&parameter, false);
        // The range has to be set before the value, because a slider clips its value to the
        // current range; a fresh JUCE slider ends at 10, so 5000 would become 10.
        slider->setRange((double) range.start, (double) range.end, (double) range.interval);
        slider->setSkewFactor((double) range.skew, false);
        // The parameter already listens to this slider, so a notification here would come back to
        // it as if the user had moved the control.
        slider->setValue((double) parameter.getRangedValue(), juce::dontSendNotification);

        if (valueLabel != nullptr)
            valueLabel->setText(parameter.getText(parameter.getValue(), 1024), juce::dontSendNotification);
    }
}

void PluginState::bind(juce::String parameterID, juce::Button* button, bool syncControls)
{
    auto& parameter = getParameter(parameterID);
    parameter.syncControls = syncControls;
    parameter.button = button;
    button->setName(parameter.name);

    if (syncControls)
    {
        button->addMouseListener(&parameter, false);
        // Sent while the parameter is not yet a listener of the button: others attached earlier
        // hear the initial state, but the parameter does not take it as a click.
        button->setToggleState(parameter.getValue() != 0.0f, juce::sendNotification);
    }

    button->addListener(&parameter);
}

void PluginState::bindToFunction(juce::String parameterID, std::function<void(float)> function, bool callNow)
{
    // With an unknown ID the function is attached to the dummy and, with callNow, receives the
    // dummy's value.
    auto& parameter = getParameter(parameterID);
    parameter.addBoundFunction(function);

    if (callNow)
        function(parameter.getRangedValue());
}

void PluginState::popupMenuResult(ArvoAudioParameter& parameter, int result)
{
    // Results other than 1 and 2 change nothing. Both requests share one target pointer, so a
    // newer request replaces the parameter of an earlier one.
    if (result == 1)
    {
        midiLearnRequested = true;
        midiLearnParameter = &parameter;
    }
    else if (result == 2)
    {
        midiUnlearnRequested = true;
        midiLearnParameter = &parameter;
    }
}

} // namespace ostrel
