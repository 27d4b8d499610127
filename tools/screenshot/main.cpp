// ostrel-screenshot: a picture of the editor at work, for the README. The demo signal runs through
// the processor at the pace of real time while the editor is open at full size, so the clip
// history, the threshold band, the meter and the loudness read-out show what they show a user;
// then the editor component paints itself into the picture (JUCE's software renderer, which is
// what the editor draws with where there is no OpenGL).
#include <iostream>

#include <juce_events/juce_events.h>

#include "DemoSignal.h"
#include "NumberText.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ZorozirParameters.h"

namespace
{
const char* const usage =
    "usage: ostrel-screenshot [--seconds S] OUTPUT.png\n"
    "Runs the demo signal through the clipper with its editor open at full size for S\n"
    "seconds of real time (default 5, at most 8), then writes a picture of the editor.\n"
    "The settings are those of the README's example: threshold -6 dB, input gain +3 dB,\n"
    "positive saturation 0.5, negative 0.1, saturation on.\n";

int fail(const juce::String& message)
{
    std::cerr << "ostrel-screenshot: " << message << std::endl;
    return 1;
}

void setRanged(OstrelZorozirAudioProcessor& processor, const char* id, float ranged)
{
    auto& parameter = processor.state.getParameter(id);
    parameter.setValueNotifyingHost(parameter.normalise(ranged));
}

/** Plays the signal into the processor block by block at the pace of real time, handling the
    editor's messages (meter, picture, read-out) in between, as a host's two threads would. */
void play(OstrelZorozirAudioProcessor& processor, const juce::AudioBuffer<float>& signal, double sampleRate,
          int blockSize)
{
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int position = 0; position + blockSize <= signal.getNumSamples(); position += blockSize)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom(channel, 0, signal, channel, position, blockSize);
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            processor.processBlock(block, midi);
        }
        const auto due = start + 1000.0 * (position + blockSize) / sampleRate;
        const auto wait = (int) (due - juce::Time::getMillisecondCounterHiRes());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(juce::jmax(1, wait));
    }
}
} // namespace

int main(int argc, char** argv)
{
    juce::String outputPath;
    double seconds = 5.0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument(argv[i]);
        if (argument == "--help" || argument == "-h")
        {
            std::cout << usage;
            return 0;
        }
        if (argument == "--seconds" && i + 1 < argc)
            seconds = ostrel::readDouble(argv[++i]);
        else if (argument.startsWith("-"))
            return fail("unknown option " + argument + " (see --help)");
        else
            outputPath = argument;
    }
    if (outputPath.isEmpty())
    {
        std::cerr << usage;
        return 1;
    }
    if (!(seconds >= 1.0 && seconds <= 8.0))
        return fail("--seconds must be between 1 and 8");

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile(outputPath);
    if (!output.getParentDirectory().isDirectory())
        return fail("no such folder: " + output.getParentDirectory().getFullPathName());

    // Not a JUCE application; without this, a display that is present makes JUCE fail.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    OstrelZorozirAudioProcessor processor;
    processor.uiWidth = 1100; // full size, whatever the screen
    processor.uiHeight = 576;
    processor.prepareToPlay(sampleRate, blockSize);
    namespace parameters = zorozir_parameters;
    setRanged(processor, parameters::threshold.id, -6.0f);
    setRanged(processor, parameters::gain.id, 3.0f);
    setRanged(processor, parameters::positive.id, 0.5f);
    setRanged(processor, parameters::negative.id, 0.1f);
    setRanged(processor, parameters::saturate.id, 1.0f);

    juce::Image picture;
    {
        OstrelZorozirAudioProcessorEditor editor(processor);
        play(processor, makeDemoSignal(sampleRate, seconds), sampleRate, blockSize);
        picture = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
        processor.editorBeingDeleted(&editor);
    }

    // Written beside the target and renamed into place, so a failure leaves the old picture.
    juce::TemporaryFile temporary(output);
    {
        juce::FileOutputStream stream(temporary.getFile());
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream(picture, stream))
            return fail("cannot write " + output.getFullPathName());
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        return fail("cannot replace " + output.getFullPathName());

    std::cout << output.getFullPathName() << " (" << picture.getWidth() << " x " << picture.getHeight() << ")"
              << std::endl;
    return 0;
}
