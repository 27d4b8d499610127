/*
 * Builds the panel, ties its controls to the processor's state and keeps the picture's threshold
 * band in step with its knob. The four knobs and the Saturate switch are bound to parameters,
 * while the Listen switch writes straight to a processor flag. The threshold reaches the picture
 * by two routes, the slider callback and the parameter callback, which end in the same call. The
 * loudness number and the picture's samples are pushed in by the editor that owns the panel. The
 * panel only borrows the processor and its state, so both must outlive it.
 */
#include "MainUI.h"

#include "BinaryData.h"
#include "MainPanelLayout.h"
#include "PluginProcessor.h"
#include "ZorozirParameters.h"

namespace layout = main_panel_layout;
namespace parameters = zorozir_parameters;

namespace
{
// The cache finds a decoded picture by the address of its data, so panels opened close together
// share one copy. Data that cannot be decoded gives an invalid image.
juce::Image image(const void* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

void styleReadOut(juce::Label& label)
{
    label.setColour(juce::Label::textColourId, layout::accentColour);
    label.setFont(juce::Font(24.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centred);
    // Clicks go through to the panel, which takes them anywhere in the loudness box.
    label.setInterceptsMouseClicks(false, false);
}
} // namespace

MainUI::MainUI(OstrelZorozirAudioProcessor& processorToShow)
    : processor(processorToShow)
{
    // The picture gets the same scale as the meter, on which 0 dB lies at (36 / 39)^1.5, about
    // 0.89 of the way up.
    visualiser.setLevelRange(layout::levelScale());
    visualiser.setZeroLevel(0.0f);
    visualiser.setThreshold(0.0f);
    // JUCE paints nothing behind an opaque component, so paint has to cover every pixel.
    setOpaque(true);

    pluginState = &processor.state;
    const std::pair<Knob*, const char*> knobs[] = {{&thresholdKnob, parameters::threshold.id},
                                                   {&gainKnob, parameters::gain.id},
                                                   {&positiveKnob, parameters::positive.id},
                                                   {&negativeKnob, parameters::negative.id}};
    for (auto [knob, id] : knobs)
    {
        addAndMakeVisible(*knob);
        pluginState->bind(id, knob, true, nullptr, true);
    }
    addAndMakeVisible(saturateSwitch);
    pluginState->bind(parameters::saturate.id, &saturateSwitch, true);

    // The threshold band follows the knob while it is dragged, before the host hears of it.
    thresholdKnob.addListener(this);

    addAndMakeVisible(outputMeterDisplay);
    addAndMakeVisible(loudnessLabel);
    styleReadOut(loudnessLabel);
    addAndMakeVisible(loudnessUnitLabel);
    loudnessUnitLabel.setText("LUFS", juce::dontSendNotification);
    styleReadOut(loudnessUnitLabel);

    outputMeterDisplay.setLevelMeter(&processor.outputMeter);
    outputMeterDisplay.setLevelRange(layout::levelScale());
    outputMeterDisplay.setTickSpan(layout::levelScaleTopDb, layout::levelScaleBottomDb);

    addAndMakeVisible(visualiser);
    // 58 bars of 2000 samples each make a history of 116000 samples.
    visualiser.setBufferSize(layout::clipPictureBins);
    visualiser.setInputSamplesPerBlock(layout::samplesPerClipPictureBin);
    visualiser.setRunningFlag(&processor.visualiserRunning);

    // Above the picture, so that it is painted over it.
    addChildComponent(listeningIndicator);
    addAndMakeVisible(listenSwitch);
    listenSwitch.setToggleState(processor.listening.load(), juce::dontSendNotification);
    // Set by hand here, because onClick is not assigned yet and the toggle above sends no
    // notification.
    listeningIndicator.setVisible(listenSwitch.getToggleState());
    listenSwitch.onClick = [this]
    {
        const auto on = listenSwitch.getToggleState();
        processor.listening.store(on);
        listeningIndicator.setVisible(on);
    };

    // This runs resized synchronously, so the children are in place before the editor receives the
    // panel.
    setSize(layout::baseWidth, layout::baseHeight);

    background = image(BinaryData::background_png, BinaryData::background_pngSize);
    gainKnob.setFilmstrip(image(BinaryData::knob_gain_png, BinaryData::knob_gain_pngSize),
                          layout::knobFrames);
    thresholdKnob.setFilmstrip(image(BinaryData::knob_threshold_png, BinaryData::knob_threshold_pngSize),
                               layout::knobFrames);
    positiveKnob.setFilmstrip(image(BinaryData::knob_positive_png, BinaryData::knob_positive_pngSize),
                              layout::knobFrames);
    negativeKnob.setFilmstrip(image(BinaryData::knob_negative_png, BinaryData::knob_negative_pngSize),
                              layout::knobFrames);
    saturateSwitch.setFilmstrip(image(BinaryData::switch_saturate_png, BinaryData::switch_saturate_pngSize));
    listenSwitch.setFilmstrip(image(BinaryData::switch_listen_png, BinaryData::switch_listen_pngSize));

    // Registering calls parameterChanged at once, so the band starts where the knob is.
    pluginState->getParameter(parameters::threshold.id).addListener(this);
}

MainUI::~MainUI()
{
    pluginState->getParameter(parameters::threshold.id).removeListener(this);
    thresholdKnob.removeListener(this);
    // The parameters outlive the panel, so the bindings go while the knobs and the switch still
    // exist; members are destroyed only after this body.
    for (auto* parameter : pluginState->getParameters())
        parameter->unBind();
}

void MainUI::paint(juce::Graphics& g)
{
    // Keeps the promise of opacity when there is no valid background picture.
    g.fillAll(juce::Colours::black.brighter(0.2f));

    // Only the area being repainted is copied, from the same coordinates in the picture and
    // without scaling, so the picture must be made at base size, 1100 by 576.
    const auto clip = g.getClipBounds();
    if (background.isValid() && !clip.isEmpty())
        g.drawImage(background, clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight(), clip.getX(),
                    clip.getY(), clip.getWidth(), clip.getHeight());
}

void MainUI::resized()
{
    gainKnob.setBounds(layout::knobArea(layout::gainKnobX));
    thresholdKnob.setBounds(layout::knobArea(layout::thresholdKnobX));
    positiveKnob.setBounds(layout::knobArea(layout::positiveKnobX));
    negativeKnob.setBounds(layout::knobArea(layout::negativeKnobX));
    saturateSwitch.setBounds(layout::saturateSwitchArea);
    visualiser.setBounds(layout::visualiserArea);
    listeningIndicator.setBounds(layout::visualiserArea);
    listenSwitch.setBounds(layout::listenSwitchArea);
    outputMeterDisplay.setBounds(layout::meterArea);
    // The two label areas overlap by 20 pixels (y 418 to 478 and 458 to 508), but the centred
    // lines of text sit 35 pixels apart, at 448 and 483.
    loudnessLabel.setBounds(layout::loudnessNumberArea);
    loudnessUnitLabel.setBounds(layout::loudnessUnitArea);
}

void MainUI::mouseDown(const juce::MouseEvent& e)
{
    // The box works out as x 964 to 1072 and y 392 to 546, in the panel's own coordinates.
    if (e.eventComponent == this && layout::loudnessBoxArea.contains(e.getPosition()))
        processor.resetLoudness();
}

void MainUI::parameterChanged(ostrel::ArvoAudioParameter& parameter)
{
    // Also covers changes that do not start at the knob, such as host automation.
    if (parameter.parameterID == parameters::threshold.id)
        visualiser.setThreshold(parameter.getRangedValue());
}

void MainUI::sliderValueChanged(juce::Slider* slider)
{
    // The knob's value goes in unconverted, so its range has to be in the same units as the
    // parameter's ranged value.
    if (slider == &thresholdKnob)
        visualiser.setThreshold((float) thresholdKnob.getValue());
}
