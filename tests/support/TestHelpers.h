#pragma once

#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{

/** Runs the message loop of the calling (message) thread for a while. */
inline void pumpMessages(int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** A mouse event on a component, as JUCE would deliver it from the main mouse source. */
inline juce::MouseEvent mouseEventOn(juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys modifiers = {}, int numberOfClicks = 1,
                                     bool wasDragged = false,
                                     std::optional<juce::Point<float>> mouseDownAt = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, mouseDownAt.value_or(position), now, numberOfClicks, wasDragged);
}

/** Records what a host sees of a parameter: edits and gestures. */
struct HostParameterObserver : juce::AudioProcessorParameter::Listener
{
    explicit HostParameterObserver(juce::AudioProcessorParameter& p)
        : parameter(p)
    {
        parameter.addListener(this);
    }
    ~HostParameterObserver() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float newValue) override { edits.add(newValue); }
    void parameterGestureChanged(int, bool starting) override { (starting ? gestureBegins : gestureEnds)++; }

    juce::AudioProcessorParameter& parameter;
    juce::Array<float> edits;
    int gestureBegins = 0;
    int gestureEnds = 0;
};

} // namespace testing_support
