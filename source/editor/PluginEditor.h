#pragma once

#include "ArvoAudioProcessorEditor.h"
#include "AudioListeners.h"
#include "MainUI.h"
#include "OpenGLRender.h"
#include "TimerPacing.h"

class OstrelZorozirAudioProcessor;

/** The clipper's editor: the main panel at any scale, painted through OpenGL where available,
    fed with the processed audio for the clip picture and with the loudness 30 times a second. */
class OstrelZorozirAudioProcessorEditor : public ostrel::ArvoAudioProcessorEditor,
                                          public InputAudioListener,
                                          public OutputAudioListener,
                                          public juce::Timer
{
public:
    explicit OstrelZorozirAudioProcessorEditor(OstrelZorozirAudioProcessor& processorToEdit);
    ~OstrelZorozirAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void updateInput(juce::AudioBuffer<float>& buffer, int numSamples) override;
    /** Audio thread, under the processor's callback lock. */
    void updateOutput(juce::AudioBuffer<float>& buffer, int numSamples) override;
    void timerCallback() override;

    MainUI* getMainUI() const { return mainUI; }
    OpenGLRender& getOpenGLRender() { return openGLRender; }

private:
    MainUI* mainUI = nullptr; // owned by the base as its content
    OpenGLRender openGLRender;
    juce::TooltipWindow tooltipWindow{this, 2000};
    OstrelZorozirAudioProcessor& processor;
    ostrel::TimerPacing pacing{*this, 30};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OstrelZorozirAudioProcessorEditor)
};
