/*
 * Turns the magnitudes a LevelMeter delivers into two bars and two peak markers. An update
 * converts each magnitude to decibels and then to a position from 0 to 1, smooths it with an
 * envelope follower and stores it for paint, which derives the pixel geometry from it. paint also
 * records the positions it drew, and the next smoothed update asks for a repaint only if something
 * has moved visibly since then. The RMS update skips the smoothing and the markers and repaints
 * unconditionally.
 */
#include "AccurateLevelMeterComponent.h"

#include <cmath>

namespace
{
float toDecibels(float magnitude)
{
    return magnitude > 0.0f ? 20.0f * std::log10(magnitude) : -96.0f;
}
} // namespace

AccurateLevelMeterComponent::~AccurateLevelMeterComponent()
{
    // The meter is not owned: it must still exist here unless setLevelMeter(nullptr) has detached
    // it before.
    if (levelMeter != nullptr)
        levelMeter->removeListener(this);
}

void AccurateLevelMeterComponent::setLevelMeter(LevelMeter* meter)
{
    if (levelMeter != nullptr && levelMeter != meter)
        levelMeter->removeListener(this);

    levelMeter = meter;
    if (levelMeter == nullptr)
        return;

    levelMeter->addListener(this);

    // The followers process one value per meter update, so the update rate is their sample rate.
    const auto updateRate = (double) levelMeter->refreshRateHz;
    for (auto* follower : {&holdFollowerLeft, &holdFollowerRight, &barFollowerLeft, &barFollowerRight})
    {
        follower->setSampleRate(updateRate);
        follower->setAttackTime(0.0);
    }
    holdFollowerLeft.setReleaseTime(0.2);
    holdFollowerRight.setReleaseTime(0.2);
    barFollowerLeft.setReleaseTime(0.1);
    barFollowerRight.setReleaseTime(0.1);
}

void AccurateLevelMeterComponent::setLevelRange(const juce::NormalisableRange<float>& range)
{
    leftRange = range;
    rightRange = range;
}

void AccurateLevelMeterComponent::setTickSpan(float topValue, float bottomValue)
{
    // indexOf needs an exact match and gives -1 without one. The list descends, so the top has the
    // smaller index: 3 and -48 give 0 and 9.
    topTickIndex = tickValues.indexOf(topValue);
    bottomTickIndex = tickValues.indexOf(bottomValue);
}

void AccurateLevelMeterComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);

    if (showScale)
    {
        g.setColour(scaleTextColour);
        g.setFont(12.0f);
        for (int i = bottomTickIndex; i >= topTickIndex; --i)
        {
            const auto value = tickValues[i];
            const auto y = yFor(leftRange.convertTo0to1(value));
            g.drawText(juce::String((int) value), juce::Rectangle<int>(4, juce::roundToInt(y) - 8, 32, 16),
                       juce::Justification::centredRight, true);
            g.drawRect(juce::Rectangle<float>(40.0f, y, 5.0f, 2.0f), 4.0f);
        }
    }

    const auto span = barBottom - topMargin;
    const auto halfWidth = barsWidth / 2.0f;
    // At a width of 100, barsWidth is 46, so the bars cover 50 to 73 and 75 to 98.
    const auto rightX = barsX + halfWidth + 2.0f;

    // Comparing with the last paint, not the last update, lets movements too small to show add up
    // until they do.
    shownBars = {barLeft, barRight, holdDisplayLeft, holdDisplayRight};

    g.setGradientFill(barGradient);
    g.fillRect(juce::Rectangle<float>(barsX, yFor(barLeft), halfWidth, barLeft * span));
    g.fillRect(juce::Rectangle<float>(rightX, yFor(barRight), halfWidth, barBottom - yFor(barRight)));

    if (peakHoldEnabled)
    {
        g.setColour(juce::Colours::grey);
        g.fillRect(juce::Rectangle<float>(barsX, yFor(holdDisplayLeft), halfWidth, 2.0f));
        g.fillRect(juce::Rectangle<float>(rightX, yFor(holdDisplayRight), halfWidth, 2.0f));
    }
}

void AccurateLevelMeterComponent::resized()
{
    barBottom = (float) getHeight() - 2.0f * topMargin;
    barsWidth = (float) getWidth() - 4.0f - barsX;

    const auto green = juce::Colour(0xFF78CA64);
    barGradient = juce::ColourGradient(green, 0.0f, 0.1f * barBottom, juce::Colour(0xFF21CA8E), 0.0f,
                                       0.8f * barBottom, false);
    // With both stops the gradient stays plain green for its first 40 percent and blends only
    // after that.
    barGradient.addColour(0.4, green);
    barGradient.addColour(0.1, green);
}

float AccurateLevelMeterComponent::positionFor(const juce::NormalisableRange<float>& range,
                                               float magnitude) const
{
    // Both bars clamp to the left range, which also carries the scale.
    const auto decibels = juce::jlimit(leftRange.start, leftRange.end, toDecibels(magnitude));
    return range.convertTo0to1(decibels);
}

void AccurateLevelMeterComponent::updateLevelMetersUIRMS(float left, float right)
{
    barLeft = leftRange.convertTo0to1(juce::jmax(leftRange.start, toDecibels(left)));
    barRight = rightRange.convertTo0to1(juce::jmax(leftRange.start, toDecibels(right)));
    repaint();
}

void AccurateLevelMeterComponent::updateLevelMetersUI(float left, float right)
{
    const auto positionLeft = positionFor(leftRange, left);
    const auto positionRight = positionFor(rightRange, right);

    barLeft = (float) barFollowerLeft.process(std::abs(positionLeft));
    barRight = (float) barFollowerRight.process(std::abs(positionRight));

    if (peakHoldEnabled)
    {
        updateHold(positionLeft, holdLeft, holdCounterLeft, holdDisplayLeft, holdFollowerLeft);
        updateHold(positionRight, holdRight, holdCounterRight, holdDisplayRight, holdFollowerRight);
    }

    // Silence, or a level that holds still, changes nothing on screen: no repaint then.
    if (!barsMovedSinceLastPaint())
        return;

    // Only the bar columns change; the scale stays as it is.
    const auto firstColumn = (int) (barsX - 1.0f);
    // At a width of 100 this covers columns 49 to 98, one spare column on either side of the bars.
    repaint(firstColumn, 0, getWidth() - 1 - firstColumn, getHeight());
}

bool AccurateLevelMeterComponent::barsMovedSinceLastPaint() const
{
    // A 64th of a pixel is below what an edge's 8-bit coverage can show.
    const auto moved = [this](float shown, float position)
    { return std::abs(yFor(shown) - yFor(position)) >= 1.0f / 64.0f; };
    return moved(shownBars[0], barLeft) || moved(shownBars[1], barRight) ||
           moved(shownBars[2], holdDisplayLeft) || moved(shownBars[3], holdDisplayRight);
}

void AccurateLevelMeterComponent::updateHold(float position, float& hold, int& counter, float& display,
                                             EnvelopeFollower& follower)
{
    if (position > hold)
    {
        // The peak's own update counts as 1, so with holdUpdates at 90 the 89th update after it
        // without a higher position releases the hold.
        hold = position;
        counter = 1;
    }
    else
    {
        // Saturates: only whether it has reached holdUpdates matters.
        counter = juce::jmin(counter + 1, holdUpdates);
    }

    auto target = hold;
    // After holdUpdates updates without a new peak the hold follows the signal until it rises again.
    if (counter >= holdUpdates)
    {
        // Lowering the hold to the current position means that any later rise, however small,
        // counts as a new peak and restarts the count.
        hold = position;
        target = position;
    }

    // The marker shows the follower's output, so it glides down after a release instead of jumping
    // to the signal.
    display = (float) follower.process(std::abs(target));
}
