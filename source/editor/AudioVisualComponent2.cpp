/*
 * Collects samples into bins on the audio thread and draws the bins as a row of bars on the
 * message thread. pushSample widens a running range and, when the bin is full, writes it into a
 * ring of atomics and publishes its index. The timer copies the ring, converts it to column
 * positions and compares them with those the last paint stored, so an unchanged picture costs no
 * repaint. The threads share the ring and its index without a lock, which is why the sizes must be
 * settled before samples arrive.
 */
#include "AudioVisualComponent2.h"

#include <cmath>

AudioVisualComponent2::ChannelInfo::ChannelInfo(AudioVisualComponent2& ownerToUse)
    : owner(ownerToUse)
{
    setBufferSize(owner.numBins);
}

void AudioVisualComponent2::ChannelInfo::setBufferSize(int newSize)
{
    // At least one bin is kept, so the ring index and the modulo in columnPositions stay valid.
    newSize = juce::jmax(1, newSize);
    auto newMinima = std::make_unique<std::atomic<float>[]>((size_t) newSize);
    auto newMaxima = std::make_unique<std::atomic<float>[]>((size_t) newSize);
    for (int i = 0; i < newSize; ++i)
    {
        // Bins keep their index, not their age. numLevels still holds the old size here, so it
        // must not be updated before this loop.
        const auto kept = i < numLevels;
        newMinima[(size_t) i].store(kept ? minima[(size_t) i].load() : 0.0f);
        newMaxima[(size_t) i].store(kept ? maxima[(size_t) i].load() : 0.0f);
    }
    minima = std::move(newMinima);
    maxima = std::move(newMaxima);
    numLevels = newSize;

    // After shrinking from 1024 to 256 bins, an index of 700 would point outside the ring.
    if (nextSample.load() >= newSize)
        nextSample.store(0);
}

const juce::Array<juce::Range<float>>& AudioVisualComponent2::ChannelInfo::copyLevels()
{
    // The array is reused, so the returned reference shows new contents after the next call for
    // this channel.
    paintedLevels.resize(numLevels);
    for (int i = 0; i < numLevels; ++i)
        paintedLevels.setUnchecked(i, {minima[(size_t) i].load(std::memory_order_relaxed),
                                       maxima[(size_t) i].load(std::memory_order_relaxed)});
    return paintedLevels;
}

void AudioVisualComponent2::ChannelInfo::pushSample(float sample)
{
    // fetch_sub returns the count before the subtraction. With 256 samples per bin, the sample
    // that closes one bin starts the next, 255 more are merged into it, and the one after those
    // finds a count of 1 and closes it. The very first sample finds 0 and so publishes the initial
    // empty range.
    if (subSample.fetch_sub(1, std::memory_order_relaxed) - 1 > 0)
    {
        value = value.getUnionWith(sample);
        return;
    }

    // The bin is written before its index is published, so paint never reads an index ahead of
    // its data.
    auto newest = nextSample.load(std::memory_order_relaxed) + 1;
    if (newest >= numLevels)
        newest = 0;
    minima[(size_t) newest].store(value.getStart(), std::memory_order_relaxed);
    maxima[(size_t) newest].store(value.getEnd(), std::memory_order_relaxed);
    // This release store pairs with the acquire loads in paint and pictureChanged.
    nextSample.store(newest, std::memory_order_release);

    subSample.store(owner.inputSamplesPerBlock, std::memory_order_relaxed);
    value = juce::Range<float>(sample, sample);
}

AudioVisualComponent2::AudioVisualComponent2()
{
    // The channel reads numBins in its constructor, which works because member initialisers have
    // run before this body.
    channels.add(new ChannelInfo(*this));
    setOpaque(false);
    pacing.start();
}

AudioVisualComponent2::~AudioVisualComponent2()
{
    // The callback uses members that are destroyed before the Timer base class, so it has to stop
    // here.
    stopTimer();
}

void AudioVisualComponent2::pushBuffer(const float* const* data, int numChannels, int numSamples)
{
    // Surplus input channels are ignored: with the single channel made by the constructor, only
    // data[0] is read.
    const auto channelsToPush = juce::jmin(numChannels, channels.size());
    for (int c = 0; c < channelsToPush; ++c)
    {
        auto* channel = channels.getUnchecked(c);
        for (int i = 0; i < numSamples; ++i)
            channel->pushSample(data[c][i]);
    }
}

void AudioVisualComponent2::setBufferSize(int newNumBins)
{
    numBins = newNumBins;
    for (auto* channel : channels)
        channel->setBufferSize(numBins);
}

void AudioVisualComponent2::setInputSamplesPerBlock(int samples)
{
    inputSamplesPerBlock = samples;
}

void AudioVisualComponent2::setLevelRange(const juce::NormalisableRange<float>& range)
{
    levelRange = range;
}

void AudioVisualComponent2::setZeroLevel(float dB)
{
    // The position is worked out once from the current range, so setLevelRange has to come first;
    // a later range does not move the line. The same holds for the threshold.
    zeroLinePosition = levelRange.convertTo0to1(dB);
}

void AudioVisualComponent2::setThreshold(float dB)
{
    const auto position = levelRange.convertTo0to1(dB);
    if (position == thresholdPosition)
        return;

    thresholdPosition = position;
    repaint();
}

void AudioVisualComponent2::setRunningFlag(bool* flag)
{
    runningFlag = flag;
}

void AudioVisualComponent2::timerCallback()
{
    // While the flag is false the ring is not even copied, and the pacing is told that nothing
    // changed.
    const auto changed = (runningFlag == nullptr || *runningFlag) && pictureChanged();
    if (changed)
        repaint();
    pacing.tickFound(changed);
}

bool AudioVisualComponent2::pictureChanged()
{
    // Most of the time nothing new has arrived (no audio, or a bin still filling): painting the
    // same picture again would cost a repaint of the whole area through the window's renderer.
    for (auto* channel : channels)
    {
        const auto newest = channel->nextSample.load(std::memory_order_acquire);
        const auto& levels = channel->copyLevels();
        columnPositions(levels.begin(), levels.size(), newest, scratchPositions);
        // Before the first paint shownPositions is empty, so the sizes differ and a repaint
        // follows. A new bin with the same level as the others leaves the positions equal and
        // causes none.
        if (scratchPositions != channel->shownPositions)
            return true;
    }
    return false;
}

void AudioVisualComponent2::columnPositions(const juce::Range<float>* levels, int numLevels, int nextSample,
                                            juce::Array<float>& positions) const
{
    positions.resize(numLevels);
    for (int column = 0; column < numLevels; ++column)
    {
        // Only the bin's maximum counts. One that is zero or negative has no logarithm and is put
        // at the bottom of the range.
        const auto maximum = levels[(nextSample + column) % numLevels].getEnd();
        const auto decibels = maximum > 0.0f ? 20.0f * std::log10(maximum) : levelRange.start;
        positions.setUnchecked(column, juce::jlimit(0.0f, 1.0f, levelRange.convertTo0to1(decibels)));
    }
}

void AudioVisualComponent2::mouseDown(const juce::MouseEvent&)
{
    if (runningFlag == nullptr)
        return;

    *runningFlag = !*runningFlag;
    // The timer does not repaint while paused, so the pause marks need this call to appear.
    repaint();
}

void AudioVisualComponent2::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    auto area = getLocalBounds().toFloat();
    const auto channelHeight = height / (float) channels.size();
    for (auto* channel : channels)
    {
        // The index is loaded before the levels, so the bin it names is already complete in the
        // copy.
        const auto newest = channel->nextSample.load(std::memory_order_acquire);
        const auto& levels = channel->copyLevels();
        columnPositions(levels.begin(), levels.size(), newest, channel->shownPositions);
        paintChannel(g, area.removeFromTop(channelHeight), levels.begin(), levels.size(), newest);
    }

    // Positions grow upwards and y downwards: at a height of 100, a zero line at 0.8 lies at y 20,
    // and a threshold at 0.6 gives a band 20 high below it.
    const auto zeroLineY = height - height * zeroLinePosition;

    g.setColour(juce::Colours::grey);
    g.drawRect(juce::Rectangle<float>(0.0f, zeroLineY, width, 1.0f), 1.0f);

    // The zone in which the clipper works.
    g.setColour(juce::Colour(0x1A5CFFEC));
    g.fillRect(juce::Rectangle<float>(0.0f, zeroLineY, width,
                                      height * zeroLinePosition - height * thresholdPosition));

    if (runningFlag != nullptr && !*runningFlag)
    {
        g.setColour(juce::Colours::lightgrey);
        g.fillRect(20, 2, 14, 24);
        g.fillRect(38, 2, 14, 24);
    }
}

void AudioVisualComponent2::paintChannel(juce::Graphics& g, juce::Rectangle<float> area,
                                         const juce::Range<float>* levels, int numLevels, int nextSample)
{
    if (numLevels <= 0)
        return;

    // Column i shows bin (nextSample + i) mod numLevels: column 0 is the newest bin, the others run
    // from the oldest to the second newest.
    columnPositions(levels, numLevels, nextSample, paintedPositions);
    // The modulo serves the look-ahead of the last column, whose next neighbour is column 0.
    auto positionOfColumn = [this, numLevels](int column) { return paintedPositions[column % numLevels]; };

    // Unit space: x counts columns, y runs from 0 at the top to 1 at the bottom.
    juce::Path bars, caps;
    auto previous = 0.0f;
    auto current = positionOfColumn(0);
    for (int i = 0; i < numLevels; ++i)
    {
        const auto next = positionOfColumn(i + 1);
        const auto neighbour = next < current ? next : previous;

        // A width of 0.9 leaves a gap of a tenth of a column. The cap grows with the drop to its
        // neighbour: 0.6 beside a next level of 0.4 gives 0.1 + 0.25 * 0.2 = 0.15.
        bars.addRectangle((float) i, 1.0f - current, 0.9f, current);
        caps.addRoundedRectangle((float) i, 1.0f - current, 0.9f, 0.1f + 0.25f * (current - neighbour), 0.02f,
                                 0.02f, true, true, true, true);

        previous = current;
        current = next;
    }

    // 32 pixels hide the newest column to the left; 5 pixels push the bars' lower edges below the area.
    const auto left = area.getX() - 32.0f;
    // The three point pairs fix the top left, top right and bottom left corners. With 16 bins on
    // an area 480 wide, a column is 512 / 16 = 32 pixels, so column 0 ends at the left edge.
    const auto transform = juce::AffineTransform::fromTargetPoints(
        0.0f, 0.0f, left, area.getY(), (float) numLevels, 0.0f, area.getRight(), area.getY(), 0.0f, 1.0f,
        left, area.getBottom() + 5.0f);
    bars.applyTransform(transform);
    caps.applyTransform(transform);

    // Old bins blue, new ones green.
    juce::ColourGradient gradient(juce::Colours::skyblue, 0.1f * area.getWidth(), 0.0f,
                                  juce::Colour(0xFF21CA8E), 0.9f * area.getWidth(), 0.0f, false);
    gradient.addColour(0.5, juce::Colours::seagreen);

    g.setGradientFill(gradient);
    g.fillPath(caps);

    // The bars reuse the caps' gradient at a tenth of its opacity, so this must follow the caps'
    // fill.
    gradient.multiplyOpacity(0.1f);
    g.setGradientFill(gradient);
    g.fillPath(bars);
}
