#pragma once

#include <gtest/gtest.h>

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "TemporaryHome.h"
#include "TestHelpers.h"

/** A processor in a temporary home folder, its maker's data folder in there too, and its editor on
    demand. */
struct EditorFixture : ::testing::Test
{
    EditorFixture()
    {
        useTemporaryFolders(processor);
        processor.prepareToPlay(48000.0, 512);
    }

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
    /** Gives an instance the maker's data folder in the temporary home, as the fixture's own has. */
    void useTemporaryFolders(OstrelZorozirAudioProcessor& instance) const
    {
        instance.state.dataFolder =
            home.folder.getChildFile("ProgramData").getChildFile("Ostrel Audio").getFullPathName();
    }

    /** The folder of the editor's size file, as the platform has it: the user's settings folder on
        Linux (~/.config/<maker>, here in the temporary home), the maker's data folder elsewhere. */
    juce::File sizeFolder() const
    {
#if JUCE_LINUX || JUCE_BSD
        return home.folder.getChildFile(".config").getChildFile("Ostrel Audio");
#else
        return juce::File(processor.state.dataFolder);
#endif
    }
    juce::File sizeFile() const { return sizeFolder().getChildFile("GUISize.txt"); }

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
