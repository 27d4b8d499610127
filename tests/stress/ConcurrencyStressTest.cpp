#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MainPanelLayout.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"

using testing_support::mouseEventOn;
using testing_support::pumpMessages;

// Everything a host and a user do at once, for a few seconds: audio on one thread, automation
// of every parameter on another, state saved and restored on a third, and the editor opened,
// clicked and closed on the message thread. Run under ThreadSanitizer by the test command.
TEST(ConcurrencyStress, AudioAutomationStateAndEditorAtOnce)
{
    OstrelZorozirAudioProcessor processor;
    const auto dataFolder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("ostrel-stress-" + juce::String::toHexString(juce::Random().nextInt64()));
    dataFolder.createDirectory();
    processor.state.dataFolder = dataFolder.getFullPathName();
    processor.prepareToPlay(48000.0, 256);

    std::atomic<bool> running{true};
    std::atomic<bool> outOfRange{false};
    std::atomic<int> blocks{0}, restores{0};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            juce::Random random(1);
            while (running)
            {
                for (int i = 0; i < 256; ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample(c, i, 3.0f * (random.nextFloat() - 0.5f));
                {
                    // JUCE's wrapper calls processBlock under this lock, and skips it while suspended.
                    const juce::ScopedLock lock(processor.getCallbackLock());
                    if (!processor.isSuspended())
                        processor.processBlock(buffer, midi);
                }
                for (int c = 0; c < 2; ++c)
                    if (buffer.getMagnitude(c, 0, 256) > 1.0f || !std::isfinite(buffer.getSample(c, 0)))
                        outOfRange = true;
                ++blocks;
            }
        });

    std::thread automation(
        [&]
        {
            juce::Random random(2);
            while (running)
            {
                for (auto* parameter : processor.getParameters())
                    parameter->setValue(random.nextFloat());
                std::this_thread::yield();
            }
        });

    std::thread stateTraffic(
        [&]
        {
            while (running)
            {
                juce::MemoryBlock block;
                processor.getStateInformation(block);
                processor.setStateInformation(block.getData(), (int) block.getSize());
                ++restores;
                juce::Thread::sleep(2);
            }
        });

    // A few seconds, and enough editors even where sanitizers make each one slow to build.
    const auto start = juce::Time::getMillisecondCounter();
    int editorsOpened = 0;
    while ((juce::Time::getMillisecondCounter() - start < 3000 || editorsOpened < 6) &&
           juce::Time::getMillisecondCounter() - start < 60000)
    {
        auto editor = std::make_unique<OstrelZorozirAudioProcessorEditor>(processor);
        ++editorsOpened;
        pumpMessages(40);
        auto& panel = *editor->getMainUI();
        panel.mouseDown(mouseEventOn(panel, main_panel_layout::loudnessBoxArea.getCentre().toFloat()));
        pumpMessages(40);
        processor.editorBeingDeleted(editor.get());
        editor.reset();
        pumpMessages(5);
    }

    running = false;
    audio.join();
    automation.join();
    stateTraffic.join();
    pumpMessages();

    EXPECT_FALSE(outOfRange);
    EXPECT_FALSE(processor.isSuspended());
    EXPECT_GT(blocks.load(), 50);
    EXPECT_GT(restores.load(), 10);
    EXPECT_GT(editorsOpened, 5);
    EXPECT_EQ(processor.outputListener.load(), nullptr);
    dataFolder.deleteRecursively();
}
