/*
 * Turns blocks of samples into smoothed left and right peak values for listeners. pushSamples
 * writes rectified samples into writeBuffer, handOverWindow copies a full window to readBuffer and
 * sets windowReady, and timerCallback takes the peaks and clears the flag. That flag decides which
 * thread may touch readBuffer.
 */
#include "LevelMeter.h"

#include "ListenerWalk.h"

#include <cmath>

LevelMeter::LevelMeter(juce::String meterName)
    : name(std::move(meterName))
{
    for (auto* envelope : {&leftEnvelope, &rightEnvelope})
    {
        envelope->setSampleRate((double) refreshRateHz);
        envelope->setAttackTime(0.0);
        envelope->setReleaseTime(0.01);
    }

    readBuffer.setSize(2, 256);
    readBuffer.clear();
    writeBuffer.setSize(2, windowLength);
    writeBuffer.clear();
    pacing.start();
}

LevelMeter::~LevelMeter()
{
    // Stopped first so that no callback runs while the members are being destroyed.
    stopTimer();
}

void LevelMeter::handOverWindow()
{
    // A window completed while the previous one still waits for the timer is dropped.
    if (!windowReady.load(std::memory_order_acquire))
    {
        for (int channel = 0; channel < 2; ++channel)
            readBuffer.copyFrom(channel, 0, writeBuffer, channel, 0, windowLength);
        windowReady.store(true, std::memory_order_release);
    }
    writePosition = 0;
}

void LevelMeter::pushSamples(const juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    if (numChannels != 1 && numChannels != 2)
        return;

    const float* left = buffer.getReadPointer(0);
    // A mono block feeds both sides, so its two peaks are equal.
    const float* right = buffer.getReadPointer(numChannels == 2 ? 1 : 0);
    float* leftWindow = writeBuffer.getWritePointer(0);
    float* rightWindow = writeBuffer.getWritePointer(1);
    const auto numSamples = buffer.getNumSamples();

    for (int i = 0; i < numSamples;)
    {
        // A full window is handed over only when a further sample arrives, so a block ending
        // exactly on the boundary leaves it waiting.
        if (writePosition == windowLength)
            handOverWindow();

        // With writePosition at 100, a block of 600 samples runs as 156, 256 and 188, filling two
        // windows and leaving 188 samples in the third.
        const auto run = juce::jmin(numSamples - i, windowLength - writePosition);
        for (int k = 0; k < run; ++k)
        {
            leftWindow[writePosition + k] = std::abs(left[i + k]);
            rightWindow[writePosition + k] = std::abs(right[i + k]);
        }
        writePosition += run;
        i += run;
    }
}

void LevelMeter::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void LevelMeter::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void LevelMeter::timerCallback()
{
    const auto hasWindow = windowReady.load(std::memory_order_acquire);
    pacing.tickFound(hasWindow);
    if (!hasWindow)
        return;

    const auto leftPeak = readBuffer.getMagnitude(0, 0, windowLength);
    const auto rightPeak = readBuffer.getMagnitude(1, 0, windowLength);
    const auto left = juce::jmax(0.0f, (float) leftEnvelope.process(leftPeak));
    const auto right = juce::jmax(0.0f, (float) rightEnvelope.process(rightPeak));

    ostrel::walkLastFirst(listeners, [left, right](Listener& l) { l.updateLevelMetersUI(left, right); });

    // Cleared last, because from here the audio thread may overwrite readBuffer.
    windowReady.exchange(false, std::memory_order_acq_rel);
}
