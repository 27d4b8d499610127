#pragma once

#include <gtest/gtest.h>

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "TemporaryHome.h"
#include "TestHelpers.h"

/** A processor in a temporary home folder, and its editor on demand. */
struct EditorFixture : ::testing::Test
{
    EditorFixture() { processor.prepareToPlay(48000.0, 512); }

    ~EditorFixture() override { closeEditor(); }

    OstrelZorozirAudioProcessorEditor& openEditor()
    {
        closeEditor();
        editor = std::make_unique<OstrelZorozirAudioProcessorEditor>(processor);
        return *editor;
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted(editor.get());
            editor.reset();
        }
    }

    MainUI& panel() { return *editor->getMainUI(); }
    juce::File sizeFile() const { return home.makerFolder().getChildFile("GUISize.txt"); }

    /** Runs blocks as JUCE's wrapper does: on this thread, under the callback lock. */
    void process(float level, int blocks)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 512; ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample(c, i, level * std::sin(0.07f * (float) (b * 512 + i)));
            const juce::ScopedLock lock(processor.getCallbackLock());
            processor.processBlock(buffer, midi);
        }
    }

    testing_support::TemporaryHome home;
    OstrelZorozirAudioProcessor processor;
    std::unique_ptr<OstrelZorozirAudioProcessorEditor> editor;
};
