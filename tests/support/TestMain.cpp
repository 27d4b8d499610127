#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    // A test executable is not a JUCE application; without this, putting a window on a bare
    // X server fails inside JUCE.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
