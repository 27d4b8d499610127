#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "EnvelopeFollower.h"
#include "LevelMeter.h"

/** A stereo peak meter on a decibel scale, with tick labels on the left and peak-hold markers.

    Driven by a LevelMeter, which calls it from its timer on the message thread; everything here
    runs on the message thread. Positions are 0..1 along the scale, bottom to top. */
class AccurateLevelMeterComponent : public juce::Component, public LevelMeter::Listener
{
public:
    AccurateLevelMeterComponent() = default;
    ~AccurateLevelMeterComponent() override;

    /** Listens to the meter and sets the ballistics up for its update rate. */
    void setLevelMeter(LevelMeter* meter);

    /** dB -> position mapping of both bars and of the scale. */
    void setLevelRange(const juce::NormalisableRange<float>& range);

    /** Draws the ticks from topValue down to bottomValue (dB, both entries of the tick list). */
    void setTickSpan(float topValue, float bottomValue);

    void setShowScale(bool shouldShowScale) { showScale = shouldShowScale; }
    void setPeakHoldEnabled(bool shouldHoldPeaks) { peakHoldEnabled = shouldHoldPeaks; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void updateLevelMetersUIRMS(float left, float right) override;
    void updateLevelMetersUI(float left, float right) override;

private:
    float positionFor(const juce::NormalisableRange<float>& range, float magnitude) const;
    float yFor(float position) const { return barBottom - position * (barBottom - topMargin); }
    void updateHold(float position, float& hold, int& counter, float& display, EnvelopeFollower& follower);
    bool barsMovedSinceLastPaint() const;

    bool showScale = true;
    juce::Colour scaleTextColour = juce::Colours::lightgrey;
    juce::ColourGradient barGradient;
    int holdUpdates = 90; // 1.5 s at 60 updates per second
    int holdCounterLeft = 0;
    float holdDisplayLeft = 0.0f;
    int holdCounterRight = 0;
    float holdDisplayRight = 0.0f;
    EnvelopeFollower holdFollowerLeft, holdFollowerRight;
    EnvelopeFollower barFollowerLeft, barFollowerRight;
    float holdLeft = 0.0f;
    float holdRight = 0.0f;
    bool peakHoldEnabled = true;
    juce::NormalisableRange<float> leftRange;
    juce::NormalisableRange<float> rightRange;
    int topTickIndex = 0;
    int bottomTickIndex = 10;
    float topMargin = 8.0f;   // y of the top of the scale, pixels
    float barsX = 50.0f;      // pixels
    float barBottom = 100.0f; // y of the bottom of the scale, pixels
    float barsWidth = 50.0f;  // both bars together, pixels
    float barLeft = 0.0f;
    float barRight = 0.0f;
    LevelMeter* levelMeter = nullptr;
    // The bars and hold markers as the last paint drew them: left, right, left hold, right hold.
    std::array<float, 4> shownBars{-1.0f, -1.0f, -1.0f, -1.0f};
    juce::Array<float> tickValues{3.0f,   0.0f,   -3.0f,  -6.0f,  -9.0f, -12.0f,
                                  -18.0f, -24.0f, -36.0f, -48.0f, -96.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AccurateLevelMeterComponent)
};
