#include "MainUI.h"

#include "BinaryData.h"
#include "PluginProcessor.h"

namespace
{
// The meter and the visualiser share one decibel scale: -36..+3 dB, skewed towards the top.
juce::NormalisableRange<float> levelScale()
{
    return juce::NormalisableRange<float>(-36.0f, 3.0f, 0.0f, 1.5f);
}

juce::Image image(const void* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

void styleReadOut(juce::Label& label)
{
    label.setColour(juce::Label::textColourId, MainUI::accentColour);
    label.setFont(juce::Font(24.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centred);
}
} // namespace

MainUI::MainUI(OstrelZorozirAudioProcessor& processorToShow)
    : processor(processorToShow)
{
    visualiser.setLevelRange(levelScale());
    visualiser.setZeroLevel(0.0f);
    visualiser.setThreshold(0.0f);
    setOpaque(true);

    pluginState = &processor.state;
    const std::pair<Knob*, const char*> knobs[] = {{&thresholdKnob, "threshold"},
                                                   {&gainKnob, "gain"},
                                                   {&positiveKnob, "positive"},
                                                   {&negativeKnob, "negative"}};
    for (auto [knob, id] : knobs)
    {
        addAndMakeVisible(*knob);
        pluginState->bind(id, knob, true, nullptr, true);
    }
    // The threshold band follows the knob while it is dragged, before the host hears of it.
    thresholdKnob.addListener(this);

    addAndMakeVisible(outputMeterDisplay);
    addAndMakeVisible(loudnessLabel);
    styleReadOut(loudnessLabel);
    loudnessLabel.addMouseListener(this, false);
    addAndMakeVisible(loudnessUnitLabel);
    loudnessUnitLabel.setText("LUFS", juce::dontSendNotification);
    styleReadOut(loudnessUnitLabel);

    outputMeterDisplay.setLevelMeter(&processor.outputMeter);
    outputMeterDisplay.setLevelRange(levelScale());
    outputMeterDisplay.setTickSpan(3.0f, -36.0f);

    addAndMakeVisible(visualiser);
    visualiser.setBufferSize(58);
    visualiser.setInputSamplesPerBlock(2000);
    visualiser.setRunningFlag(&processor.visualiserRunning);

    setSize(baseWidth, baseHeight);

    background = image(BinaryData::background_png, BinaryData::background_pngSize);
    gainKnob.setFilmstrip(image(BinaryData::knob_gain_png, BinaryData::knob_gain_pngSize), 128);
    thresholdKnob.setFilmstrip(image(BinaryData::knob_threshold_png, BinaryData::knob_threshold_pngSize),
                               128);
    positiveKnob.setFilmstrip(image(BinaryData::knob_positive_png, BinaryData::knob_positive_pngSize), 128);
    negativeKnob.setFilmstrip(image(BinaryData::knob_negative_png, BinaryData::knob_negative_pngSize), 128);

    // Registering calls parameterChanged at once, so the band starts where the knob is.
    pluginState->getParameter("threshold").addListener(this);
}

MainUI::~MainUI()
{
    pluginState->getParameter("threshold").removeListener(this);
    thresholdKnob.removeListener(this);
    for (auto* parameter : pluginState->getParameters())
        parameter->unBind();
}

void MainUI::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.brighter(0.2f));

    const auto clip = g.getClipBounds();
    if (background.isValid() && !clip.isEmpty())
        g.drawImage(background, clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight(), clip.getX(),
                    clip.getY(), clip.getWidth(), clip.getHeight());
}

void MainUI::resized()
{
    gainKnob.setBounds(224, 400, 90, 90);
    thresholdKnob.setBounds(372, 400, 90, 90);
    positiveKnob.setBounds(522, 400, 90, 90);
    negativeKnob.setBounds(669, 400, 90, 90);
    visualiser.setBounds(36, 92, 908, 254);
    outputMeterDisplay.setBounds(990, 86, 66, 271);
    loudnessLabel.setBounds(968, 418, 100, 60);
    loudnessUnitLabel.setBounds(968, 458, 100, 50);
}

void MainUI::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent == &loudnessLabel)
        processor.resetLoudness();
}

void MainUI::parameterChanged(ostrel::ArvoAudioParameter& parameter)
{
    if (parameter.parameterID == "threshold")
        visualiser.setThreshold(parameter.getRangedValue());
}

void MainUI::sliderValueChanged(juce::Slider* slider)
{
    if (slider == &thresholdKnob)
        visualiser.setThreshold((float) thresholdKnob.getValue());
}
