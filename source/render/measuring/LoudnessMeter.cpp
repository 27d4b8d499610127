#include "LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Two orders of summing the same n squares come within about 2n * 2^-53 of their sum of each
// other: 2e-9 for the longest window libebur128 takes at its highest rate, five times less than
// the margin. The absolute part covers what subnormals and flushing can lose.
constexpr double relativeMargin = 1.0e-8;
constexpr double absoluteMargin = 1.0e-290;

constexpr int blockSteps = 4, shortTermSteps = 30, shortTermBlockEvery = 10; // of 100 ms

/** libebur128's default channel map: 0 for a channel left out, else its weight. */
double channelWeight(int channel, int numChannels)
{
    if (numChannels == 4)
        return channel < 2 ? 1.0 : 1.41;
    if (numChannels == 5)
        return channel < 3 ? 1.0 : 1.41;
    switch (channel)
    {
        case 0:
        case 1:
        case 2:
            return 1.0;
        case 4:
        case 5:
            return 1.41;
        default:
            return 0.0;
    }
}

long long nextMultiple(long long after, long long step)
{
    return (after / step + 1) * step;
}
} // namespace

LoudnessMeter::LoudnessMeter(int numChannels, double sampleRate, Measures measures, int readingInterval)
    : everythingMeasured(measures == Measures::everything)
    , rate(sampleRate > 0.0 ? (unsigned long) std::lround(sampleRate) : 0)
    , framesPerReading(everythingMeasured ? juce::jmax(0, readingInterval) : 0)
    , scratch(0, 0)
{
    // libebur128's limits, and its 100 ms and its ring: 3 s (0.4 s) rounded up to whole 100 ms.
    if (numChannels < 1 || numChannels > 64 || rate < 16 || rate > 2822400)
        return;
    framesPer100ms = (int) ((rate + 5) / 10);
    auto frames = rate * (everythingMeasured ? 3000 : 400) / 1000;
    if (frames % (unsigned long) framesPer100ms != 0)
        frames += (unsigned long) framesPer100ms - frames % (unsigned long) framesPer100ms;
    ringFrames = (int) frames;
    // libebur128 would read outside its ring for a gating block longer than the ring.
    measuring = blockSteps * framesPer100ms <= ringFrames;
    if (!measuring)
        return;

    for (int channel = 0; channel < numChannels; ++channel)
        if (const auto weight = channelWeight(channel, numChannels); weight > 0.0)
        {
            usedChannels.push_back(channel);
            surround.push_back(weight != 1.0);
        }
    const auto numUsed = (int) usedChannels.size();
    lanes = numUsed <= 2 ? 2 : 4;
    groups = (numUsed + lanes - 1) / lanes;
    width = lanes * groups;
    coefficients = loudness_kernels::kWeighting(rate);

    filterState.assign((size_t) (4 * width), 0.0);
    prefix.assign((size_t) width, 0.0);
    pieceSum.assign((size_t) width, 0.0);
    ring.assign((size_t) ringFrames * (size_t) width, 0.0);
    silence.assign((size_t) framesPer100ms, 0.0f);
    laneInputs.resize((size_t) width);
    scratch = loudness_kernels::Scratch(framesPer100ms, width);
}

void LoudnessMeter::add(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    if (!measuring || numFrames <= 0)
        return;
    const float* channels[64];
    for (size_t u = 0; u < usedChannels.size(); ++u)
        channels[u] = buffer.getReadPointer(usedChannels[u], start);

    for (int offset = 0; offset < numFrames;)
    {
        const auto count = (int) (nextBoundary(written + (numFrames - offset)) - written);
        measureSegment(channels, offset, count);
        written += count;
        offset += count;
        atBoundary();
    }
}

long long LoudnessMeter::nextBoundary(long long limit) const
{
    // Every 100 ms (blocks, the ring's wrap), every reading, and where a window starts or ends.
    auto next = std::min(limit, nextMultiple(written, framesPer100ms));
    if (framesPerReading > 0)
        next = std::min(next, nextMultiple(written, framesPerReading));
    for (const auto& window : pendingWindows)
        next = std::min(next, window.firstWrite);
    for (const auto& window : activeWindows)
        next = std::min(next, window.endWrite);
    return next;
}

void LoudnessMeter::measureSegment(const float* const* channels, int offset, int numFrames)
{
    for (int lane = 0; lane < width; ++lane)
        laneInputs[(size_t) lane] =
            lane < (int) usedChannels.size() ? channels[lane] + offset : silence.data();

    loudness_kernels::Segment segment;
    segment.lanes = lanes;
    segment.groups = groups;
    segment.numFrames = numFrames;
    segment.input = laneInputs.data();
    segment.filterState = filterState.data();
    segment.prefix = prefix.data();
    segment.pieceSum = pieceSum.data();
    segment.ring = ring.data() + (size_t) (written % ringFrames) * (size_t) width;
    activeSums.resize((activeWindows.size() * (size_t) width + 3) / 4 * 4); // the kernel's room
    segment.windowSums = activeSums.data();
    segment.numWindows = (int) activeWindows.size();
    loudness_kernels::measure(coefficients, segment, scratch);
}

void LoudnessMeter::atBoundary()
{
    closePiece();

    for (size_t i = 0; i < activeWindows.size();)
    {
        if (activeWindows[i].endWrite != written)
        {
            ++i;
            continue;
        }
        completeWindow(activeWindows[i], activeSums.data() + i * (size_t) width, blocks, shortTermBlocks,
                       largestReading, readings);
        activeWindows[i] = activeWindows.back();
        activeWindows.pop_back();
        const auto last = activeSums.begin() + (std::ptrdiff_t)(activeWindows.size() * (size_t) width);
        std::copy_n(last, width, activeSums.begin() + (std::ptrdiff_t)(i * (size_t) width));
        activeSums.resize(activeWindows.size() * (size_t) width);
    }

    if (written % ringFrames == 0)
        std::fill(prefix.begin(), prefix.end(), 0.0);

    for (size_t i = 0; i < pendingWindows.size();)
    {
        if (pendingWindows[i].firstWrite != written)
        {
            ++i;
            continue;
        }
        const auto row = pendingSums.begin() + (std::ptrdiff_t)(i * (size_t) width);
        activeSums.resize(activeWindows.size() * (size_t) width);
        activeSums.insert(activeSums.end(), row, row + width);
        activeWindows.push_back(pendingWindows[i]);
        pendingWindows[i] = pendingWindows.back();
        pendingWindows.pop_back();
        std::copy_n(pendingSums.end() - width, width, row);
        pendingSums.resize(pendingSums.size() - (size_t) width);
    }

    const auto steps = written / framesPer100ms;
    if (written % framesPer100ms == 0 && steps >= blockSteps)
        countBlock(Purpose::block, blockSteps * framesPer100ms);
    if (everythingMeasured && written % framesPer100ms == 0 && steps >= shortTermSteps &&
        (steps - shortTermSteps) % shortTermBlockEvery == 0 && shortTermSteps * framesPer100ms <= ringFrames)
        countBlock(Purpose::shortTermBlock, shortTermSteps * framesPer100ms);
    if (framesPerReading > 0 && written % framesPerReading == 0)
        takeReading();
}

void LoudnessMeter::closePiece()
{
    double energy = 0.0;
    for (size_t u = 0; u < usedChannels.size(); ++u)
        energy += surround[u] ? pieceSum[u] * 1.41 : pieceSum[u];
    std::fill(pieceSum.begin(), pieceSum.end(), 0.0);
    pieces.push_back({pieceStart, energy});
    pieceStart = written;

    const auto longest = (long long) (everythingMeasured ? shortTermSteps : blockSteps) * framesPer100ms;
    while (pieces.size() > 1 && pieces[1].start <= written - longest)
        pieces.pop_front();
}

LoudnessMeter::Bounds LoudnessMeter::energyBounds(int length) const
{
    // The pieces within the window, and the one it starts inside of; before the first, silence.
    const auto from = written - length;
    double within = 0.0, straddling = 0.0;
    auto newerStart = written;
    for (auto piece = pieces.rbegin(); piece != pieces.rend() && newerStart > from; ++piece)
    {
        (piece->start >= from ? within : straddling) += piece->energy;
        newerStart = piece->start;
    }
    const auto lowest = within / length * (1.0 - relativeMargin) - absoluteMargin;
    const auto highest = within + straddling == 0.0
                             ? 0.0
                             : (within + straddling) / length * (1.0 + relativeMargin) + absoluteMargin;
    return {lowest, highest};
}

void LoudnessMeter::countBlock(Purpose purpose, int length)
{
    auto& histogram = purpose == Purpose::block ? blocks : shortTermBlocks;
    const auto bounds = energyBounds(length);
    const auto gate = LoudnessHistogram::absoluteGate();
    if (!std::isfinite(bounds.lowest) || !std::isfinite(bounds.highest))
        openWindow(purpose, length);
    else if (bounds.highest < gate)
        return;
    else if (bounds.lowest >= gate &&
             LoudnessHistogram::binOf(bounds.lowest) == LoudnessHistogram::binOf(bounds.highest))
        histogram.add(LoudnessHistogram::binOf(bounds.lowest));
    else
        openWindow(purpose, length);
}

void LoudnessMeter::takeReading()
{
    const auto index = numReadings++;
    if (keepReadings)
        readings.push_back(-HUGE_VAL);
    const auto length = shortTermSteps * framesPer100ms;
    if (length > ringFrames) // libebur128 has no reading then
        return;
    if (keepReadings)
    {
        openWindow(Purpose::reading, length, index);
        return;
    }

    // Only a reading that may reach the largest so far needs working out.
    const auto bounds = energyBounds(length);
    if (bounds.highest > 0.0 && !(bounds.highest < largestReadingAtLeast))
        openWindow(Purpose::reading, length, index);
    if (std::isfinite(bounds.highest)) // then the reading is finite, and counts
        largestReadingAtLeast = std::max(largestReadingAtLeast, bounds.lowest);
}

void LoudnessMeter::openWindow(Purpose purpose, int length, size_t readingIndex)
{
    // libebur128 sums the ring from its start: first the squares written since the ring last
    // wrapped (the prefix), then, if the window reaches back further, the older squares from
    // where it starts to the ring's end. Those are taken as they are overwritten, a ring later.
    const auto cycleStart = written - written % ringFrames;
    const auto wraps = written - length < cycleStart;
    const Window window{purpose, length, readingIndex, written - length + ringFrames,
                        (wraps ? cycleStart : written) + ringFrames};
    auto& windows = window.firstWrite == written ? activeWindows : pendingWindows;
    auto& sums = window.firstWrite == written ? activeSums : pendingSums;
    sums.resize(windows.size() * (size_t) width);
    windows.push_back(window);
    if (wraps)
        sums.insert(sums.end(), prefix.begin(), prefix.end());
    else
        sums.resize(sums.size() + (size_t) width, 0.0);
}

double LoudnessMeter::energyOf(const double* sums, int length) const
{
    double sum = 0.0;
    for (size_t u = 0; u < usedChannels.size(); ++u)
    {
        auto channelSum = sums[u];
        if (surround[u])
            channelSum *= 1.41;
        sum += channelSum;
    }
    sum /= (double) length;
    return sum;
}

void LoudnessMeter::completeWindow(const Window& window, const double* sums,
                                   LoudnessHistogram& blockHistogram, LoudnessHistogram& shortTermHistogram,
                                   double& largest, std::vector<double>& kept) const
{
    const auto energy = energyOf(sums, window.length);
    if (window.purpose != Purpose::reading)
    {
        if (energy >= LoudnessHistogram::absoluteGate())
            (window.purpose == Purpose::block ? blockHistogram : shortTermHistogram)
                .add(LoudnessHistogram::binOf(energy));
        return;
    }
    const auto loudness = energy <= 0.0 ? -HUGE_VAL : LoudnessHistogram::loudnessOf(energy);
    if (std::isfinite(loudness))
        largest = std::max(largest, loudness);
    if (keepReadings)
        kept[window.readingIndex] = loudness;
}

LoudnessMeter::Figures LoudnessMeter::result() const
{
    Figures figures;
    if (!measuring)
    {
        figures.integratedLufs = figures.maxShortTermLufs = -HUGE_VAL;
        return figures;
    }

    // Windows still open are summed to their ends now: the rest of what they take is in the ring.
    auto blockHistogram = blocks, shortTermHistogram = shortTermBlocks;
    auto largest = largestReading;
    auto kept = readings;
    const auto finish = [&](const Window& window, const double* from)
    {
        std::vector<double> sums(from, from + width);
        for (auto write = std::max(written, window.firstWrite); write < window.endWrite; ++write)
        {
            const auto* squares = ring.data() + (size_t) (write % ringFrames) * (size_t) width;
            for (int lane = 0; lane < width; ++lane)
                sums[(size_t) lane] += squares[lane];
        }
        completeWindow(window, sums.data(), blockHistogram, shortTermHistogram, largest, kept);
    };
    for (size_t i = 0; i < activeWindows.size(); ++i)
        finish(activeWindows[i], activeSums.data() + i * (size_t) width);
    for (size_t i = 0; i < pendingWindows.size(); ++i)
        finish(pendingWindows[i], pendingSums.data() + i * (size_t) width);

    figures.integratedLufs = blockHistogram.gatedLoudness();
    figures.loudnessRangeLu = everythingMeasured ? shortTermHistogram.loudnessRange() : 0.0;
    figures.maxShortTermLufs = largest;
    figures.shortTermLufs = std::move(kept);
    return figures;
}
