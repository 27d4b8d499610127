// One full repaint of the editor at full size into an image, as a share of the 33 ms between
// two frames of the clip picture.
#include <juce_events/juce_events.h>

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "RatioReporter.h"

namespace
{
void BM_FullEditorRepaint(benchmark::State& state)
{
    OstrelZorozirAudioProcessor processor;
    processor.state.dataFolder = juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName();
    processor.uiWidth = 1100;
    processor.uiHeight = 576;
    processor.prepareToPlay(48000.0, 512);

    // Give the picture something to draw: a few seconds of a loud tone through the chain.
    auto editor = std::make_unique<OstrelZorozirAudioProcessorEditor>(processor);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 300; ++b)
    {
        for (int i = 0; i < 512; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(c, i, 1.2f * std::sin(0.03f * (float) (b * 512 + i)));
        const juce::ScopedLock lock(processor.getCallbackLock());
        processor.processBlock(buffer, midi);
    }

    juce::Image frame(juce::Image::ARGB, 1100, 576, true);
    for (auto _ : state)
    {
        juce::Graphics g(frame);
        editor->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(frame.getPixelAt(500, 200));
    }
    processor.editorBeingDeleted(editor.get());
}

BENCHMARK(BM_FullEditorRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"BM_FullEditorRepaint", "", "full editor repaint at scale 1 / 33 ms frame", 0.25, false, 33.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
