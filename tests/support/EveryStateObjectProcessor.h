#pragma once

#include <cmath>

#include "ArvoAudioProcessor.h"
#include "DecibelsParameter.h"
#include "OnOffParameter.h"

/** A processor that registers one of every state object kind of the maker's library, so that a
    state block runs through the whole loader, not only the clipper's parameter step. Its data
    folder is in the temporary folder. */
class EveryStateObjectProcessor : public ostrel::ArvoAudioProcessor
{
public:
    EveryStateObjectProcessor()
        : dataFolder(
              juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ostrel-fuzz-data"))
        , sample("Sample")
    {
        state.addAudioParameter(
            new ostrel::DecibelsParameter("threshold", "Threshold", 0.0f, -10.0f, 0.0f, 0.0f, 1.0f), false,
            false);
        state.addAudioParameter(
            new ostrel::ArvoAudioParameter("positive", "Positive", 0.1f, 0.1f, 2.0f, 0.0f, 1.0f), false,
            false);
        state.addAudioParameter(
            new ostrel::OnOffParameter("satenable", "Saturate", 1.0f, 0.0f, 1.0f, 0.0f, 1.0f), true, false);

        dataFolder.getChildFile("Expansions").createDirectory();
        state.dataFolder = dataFolder.getFullPathName();
        state.effectRackOrders.add(new ostrel::EffectRackOrder("Rack", 4));
        state.floatArrayParameters.add(new ostrel::FloatArrayParameter("Mix", 8, false));
        state.floatArrayGroups.add(new ostrel::FloatArrayGroup("Env", 16));
        auto* envelope = state.envelopeStages.add(new ostrel::EnvelopeStages("Amp", 256));
        envelope->renderTable = true;
        state.wavetables.add(new ostrel::WavetableSource("Table", true, false));
        state.wavetables.add(new ostrel::WavetableSource("LFO1", false, false));
        sample.hasSlices = true;
        sample.slices.resize(2);
        state.samples.add(&sample);
    }

    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    /** Fills every object with content, so that the written blocks make good seeds. */
    void populate()
    {
        state.getParameter("threshold").setValue(0.3f);
        state.presetName = "Seed";
        state.sequencerSteps.addStep(1, 60, 0.75f, true);
        state.sequencerSteps.addStep(2, 62, 0.5f, false);
        state.floatArrayParameters[0]->setFromString("10,20,30");
        auto* envelope = state.envelopeStages[0];
        envelope->times = {0.0f, 0.3f, 1.0f};
        envelope->amps = {0.0f, 1.0f, 0.2f};
        envelope->curves = {0.3f, 0.7f};
        envelope->curveTypes = {0, 1};
        envelope->mode = 2;
        const float table[] = {0.0f, 0.5f, 1.0f, 0.5f};
        state.wavetables[0]->setTableData(table, 4);
        state.wavetables[1]->relativePath = "Pads/soft.tbl";
        sample.audio = std::make_unique<juce::AudioBuffer<float>>(1, 64);
        for (int i = 0; i < 64; ++i)
            sample.audio->setSample(0, i, std::sin(0.3f * (float) i));
        sample.length = 64;
        sample.slicePoints.add(0.25);
        uiWidth = 700;
        uiHeight = 366;
    }

    juce::File dataFolder;
    ostrel::SampleRecord sample;
};
