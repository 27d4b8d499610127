#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "AccurateLevelMeterComponent.h"
#include "ArvoAudioParameter.h"
#include "AudioVisualComponent2.h"
#include "FilmstripSwitch.h"
#include "Knob.h"
#include "ListeningIndicator.h"
#include "PluginState.h"

class OstrelZorozirAudioProcessor;

/** The editor's content at its base size: four filmstrip knobs, the Saturate switch, the clip
    visualiser with its Listen switch, the output meter and the loudness read-out on the background
    picture, placed as MainPanelLayout.h says. A click anywhere in the loudness box restarts the
    measurement. The editor scales it as a whole, so every position here is in base-size pixels.

    The Listen switch is no parameter: it sets the processor's listening flag, and while it is on
    the clip picture carries the listening warning. It starts from the flag, which the editor
    clears when it closes. */
class MainUI : public juce::Component,
               public juce::Slider::Listener,
               public ostrel::ArvoAudioParameter::Listener
{
public:
    explicit MainUI(OstrelZorozirAudioProcessor& processorToShow);
    ~MainUI() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void parameterChanged(ostrel::ArvoAudioParameter& parameter) override;
    void sliderDragStarted(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider*) override {}
    void sliderValueChanged(juce::Slider* slider) override;

    juce::Label loudnessLabel;
    juce::Label loudnessUnitLabel;
    juce::Image background;
    ostrel::PluginState* pluginState = nullptr;
    AudioVisualComponent2 visualiser;
    AccurateLevelMeterComponent outputMeterDisplay;
    Knob thresholdKnob;
    Knob gainKnob;
    Knob positiveKnob;
    Knob negativeKnob;
    FilmstripSwitch saturateSwitch;
    FilmstripSwitch listenSwitch;
    ListeningIndicator listeningIndicator;

private:
    OstrelZorozirAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainUI)
};
