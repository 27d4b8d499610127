#include "PluginEditor.h"

#include "PluginProcessor.h"

OstrelZorozirAudioProcessorEditor::OstrelZorozirAudioProcessorEditor(
    OstrelZorozirAudioProcessor& processorToEdit)
    : ostrel::ArvoAudioProcessorEditor(processorToEdit)
    , processor(processorToEdit)
{
    setOpaque(true);
    openGLRender.attachTo(*this);

    auto panel = std::make_unique<MainUI>(processor);
    mainUI = panel.get();
    installContent(std::move(panel), "mainUI");

    pacing.start();

    // Published last, when everything the audio thread may reach exists.
    const juce::ScopedLock lock(processor.getCallbackLock());
    processor.inputListener = this;
    processor.outputListener = this;
}

OstrelZorozirAudioProcessorEditor::~OstrelZorozirAudioProcessorEditor()
{
    openGLRender.detach();

    // Whichever way the editor goes away, the plug-in does not go on playing the difference where
    // nobody sees the warning.
    processor.listening.store(false);

    // A block in progress finishes before the editor is taken apart; no later block sees it.
    const juce::ScopedLock lock(processor.getCallbackLock());
    processor.inputListener = nullptr;
    processor.outputListener = nullptr;
}

void OstrelZorozirAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void OstrelZorozirAudioProcessorEditor::paintOverChildren(juce::Graphics&)
{
    // Here rather than in paint: at full size the opaque panel covers the whole editor and JUCE
    // skips the editor's own paint, but this runs on every frame, with the GL context current.
    openGLRender.checkVersion();
}

void OstrelZorozirAudioProcessorEditor::resized()
{
    ostrel::ArvoAudioProcessorEditor::resized();
}

void OstrelZorozirAudioProcessorEditor::updateInput(juce::AudioBuffer<float>&, int) {}

void OstrelZorozirAudioProcessorEditor::updateOutput(juce::AudioBuffer<float>& buffer, int numSamples)
{
    const float* channel = buffer.getReadPointer(0);
    mainUI->visualiser.pushBuffer(&channel, 1, numSamples);
}

void OstrelZorozirAudioProcessorEditor::timerCallback()
{
    const auto text = juce::String(processor.loudnessMeter.getIntegratedLoudness(), 2);
    const auto changed = text != mainUI->loudnessLabel.getText();
    if (changed)
        mainUI->loudnessLabel.setText(text, juce::dontSendNotification);
    pacing.tickFound(changed);
}
