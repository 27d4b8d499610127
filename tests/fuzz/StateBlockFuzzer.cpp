// libFuzzer target: every byte string a host could hand to setStateInformation.
//
// The processor here registers one of every state object kind of the maker's library, so that
// the whole loader runs, not only the clipper's parameter step. After each load the state is
// written again and checked: processing is not left suspended and every value is finite.
//
// With OSTREL_FUZZ_SEED_DIR set, the target first writes real state blocks into that folder to
// seed the corpus.
#include <cstdint>
#include <cstdlib>

#include "ArvoAudioProcessor.h"
#include "DecibelsParameter.h"
#include "OnOffParameter.h"

namespace
{
class FuzzedProcessor : public ostrel::ArvoAudioProcessor
{
public:
    FuzzedProcessor()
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

juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
FuzzedProcessor* processor = nullptr;

void writeSeed(const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    folder.getChildFile(name).replaceWithData(block.getData(), block.getSize());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Kept for the whole run and never destroyed: at exit JUCE's own statics are gone already.
    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    processor = new FuzzedProcessor();

    if (auto* seedDirectory = std::getenv("OSTREL_FUZZ_SEED_DIR"))
    {
        const juce::File folder(seedDirectory);
        folder.createDirectory();
        juce::MemoryBlock block;
        processor->getStateInformation(block);
        writeSeed(folder, "fresh.block", block);

        processor->populate();
        processor->getStateInformation(block);
        writeSeed(folder, "populated.block", block);

        processor->sample.isWav = false;
        processor->getStateInformation(block);
        writeSeed(folder, "populated-flac.block", block);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;

    processor->setStateInformation(data, (int) size);

    if (processor->isSuspended())
        std::abort();
    for (auto* parameter : processor->getParameters())
        if (!std::isfinite(parameter->getValue()))
            std::abort();

    juce::MemoryBlock written;
    processor->getStateInformation(written);
    return 0;
}
