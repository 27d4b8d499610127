#include "ProgrammeMeter.h"

#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "WriterPreferringLock.h"

namespace
{
/** ebur128_init writes the library's shared tables (the same values each time), which every
    meter reads while it measures: creating a meter waits until no other one is inside the
    library, and meters measure side by side. A waiting creation goes first, so that meters that
    keep measuring on other threads cannot hold it off. */
WriterPreferringLock& libraryTables()
{
    static WriterPreferringLock lock;
    return lock;
}

double decibels(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : ProgrammeLoudness::none;
}

double finiteOrNone(double lufs)
{
    return std::isfinite(lufs) ? lufs : ProgrammeLoudness::none;
}
} // namespace

ProgrammeMeter::ProgrammeMeter(int numChannels, double sampleRate, Scope measured, Meters meters)
    : scope(measured)
    , channels(numChannels)
    , framesPerStep(juce::jmax(1, (int) std::lround(sampleRate) / 10))
    , stepsTileTheWindow(std::lround(sampleRate) % 10 == 0)
{
    if (meters == Meters::own)
    {
        loudness = std::make_unique<LoudnessMeter>(numChannels, sampleRate,
                                                   scope == Scope::everything
                                                       ? LoudnessMeter::Measures::everything
                                                       : LoudnessMeter::Measures::integratedOnly,
                                                   framesPerStep);
        if (loudness->isMeasuring() && scope != Scope::integratedOnly)
            peaks = std::make_unique<TruePeakMeter>(numChannels, sampleRate);
        return;
    }

    const int mode = scope == Scope::everything ? (EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_S |
                                                   EBUR128_MODE_HISTOGRAM | EBUR128_MODE_TRUE_PEAK)
                     : scope == Scope::integratedAndPeaks
                         ? (EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM | EBUR128_MODE_TRUE_PEAK)
                         : (EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM);
    {
        const std::unique_lock<WriterPreferringLock> creating(libraryTables());
        state = ebur128_init((unsigned) numChannels, (unsigned long) std::lround(sampleRate), mode);
    }
    if (state != nullptr && numChannels == 6)
    {
        ebur128_set_channel(state, 3, EBUR128_UNUSED);
        ebur128_set_channel(state, 4, EBUR128_LEFT_SURROUND);
        ebur128_set_channel(state, 5, EBUR128_RIGHT_SURROUND);
    }
}

ProgrammeMeter::~ProgrammeMeter()
{
    if (state != nullptr)
        ebur128_destroy(&state);
}

void ProgrammeMeter::recordShortTermInto(std::vector<float>* series)
{
    shortTermSeries = series;
    if (loudness != nullptr && series != nullptr)
        loudness->keepShortTermReadings();
}

void ProgrammeMeter::add(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    if (peaks != nullptr)
        peaks->add(buffer, start, numFrames);
    if (loudness != nullptr)
        loudness->add(buffer, start, numFrames);
    else if (state != nullptr)
        addToLibrary(buffer, start, numFrames);
}

void ProgrammeMeter::addToLibrary(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    const std::shared_lock<WriterPreferringLock> measuring(libraryTables());
    while (numFrames > 0)
    {
        // Stop at every 100 ms step so that the short-term loudness is read at each one.
        const auto count = juce::jmin(numFrames, framesPerStep - framesSinceStep);
        interleaved.resize((size_t) (count * channels));
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* samples = buffer.getReadPointer(channel, start);
            for (int i = 0; i < count; ++i)
                interleaved[(size_t) (i * channels + channel)] = samples[i];
        }
        ebur128_add_frames_float(state, interleaved.data(), (size_t) count);

        framesSinceStep += count;
        if (framesSinceStep == framesPerStep)
        {
            framesSinceStep = 0;
            if (scope == Scope::everything)
                takeShortTermStep();
        }
        start += count;
        numFrames -= count;
    }
}

void ProgrammeMeter::takeShortTermStep()
{
    // libebur128 sums its whole 3 s window for every short-term reading, thirty times the work of
    // the 100 ms step. When the steps tile the window, the mean of the last thirty steps' energies
    // is the window's energy but for rounding (relative 1e-10 at most), so a reading that falls
    // short of the maximum by far more than that cannot raise it and is not taken: the maximum is
    // still the largest of libebur128's own readings, to the bit.
    if (stepsTileTheWindow)
    {
        double stepLoudness = ProgrammeLoudness::none;
        ebur128_loudness_window(state, 100, &stepLoudness);
        stepEnergies[nextStep] =
            std::isfinite(stepLoudness) ? std::pow(10.0, (stepLoudness + 0.691) / 10.0) : 0.0;
        nextStep = (nextStep + 1) % stepEnergies.size();

        double windowEnergy = 0.0;
        for (const auto energy : stepEnergies)
            windowEnergy += energy;
        constexpr double marginLu = 1.0e-4; // relative 2.3e-5 in energy
        const auto estimate = 10.0 * std::log10(windowEnergy / (double) stepEnergies.size()) - 0.691;
        if (shortTermSeries != nullptr) // a picture's reading: the estimate is as good
            shortTermSeries->push_back((float) finiteOrNone(estimate));
        if (!(estimate > maxShortTerm - marginLu))
            return;
    }

    double shortTerm = ProgrammeLoudness::none;
    if (ebur128_loudness_shortterm(state, &shortTerm) == EBUR128_SUCCESS && std::isfinite(shortTerm))
        maxShortTerm = juce::jmax(maxShortTerm, shortTerm);
    if (shortTermSeries != nullptr && !stepsTileTheWindow)
        shortTermSeries->push_back((float) finiteOrNone(shortTerm));
}

ProgrammeLoudness ProgrammeMeter::result() const
{
    if (loudness == nullptr)
        return libraryResult();

    ProgrammeLoudness figures;
    if (!loudness->isMeasuring())
        return figures;
    const auto measured = loudness->result();
    figures.integratedLufs = finiteOrNone(measured.integratedLufs);
    figures.gatingBlocks = std::make_shared<const LoudnessHistogram>(loudness->gatingBlocks());
    if (scope == Scope::integratedOnly)
        return figures;

    if (scope == Scope::everything)
    {
        if (std::isfinite(measured.loudnessRangeLu))
            figures.loudnessRangeLu = measured.loudnessRangeLu;
        figures.maxShortTermLufs = measured.maxShortTermLufs;
    }
    if (shortTermSeries != nullptr)
    {
        shortTermSeries->clear();
        for (const auto reading : measured.shortTermLufs)
            shortTermSeries->push_back((float) finiteOrNone(reading));
    }

    double samplePeak = 0.0, truePeak = 0.0;
    for (int channel = 0; channel < channels; ++channel)
    {
        samplePeak = juce::jmax(samplePeak, peaks->samplePeak(channel));
        truePeak = juce::jmax(truePeak, peaks->truePeak(channel));
    }
    figures.samplePeakDbfs = decibels(samplePeak);
    figures.truePeakDbtp = decibels(truePeak);
    return figures;
}

ProgrammeLoudness ProgrammeMeter::libraryResult() const
{
    ProgrammeLoudness figures;
    if (state == nullptr)
        return figures;

    const std::shared_lock<WriterPreferringLock> measuring(libraryTables());
    double value = 0.0;
    if (ebur128_loudness_global(state, &value) == EBUR128_SUCCESS)
        figures.integratedLufs = finiteOrNone(value);
    if (scope == Scope::integratedOnly)
        return figures;

    if (scope == Scope::everything)
    {
        if (ebur128_loudness_range(state, &value) == EBUR128_SUCCESS && std::isfinite(value))
            figures.loudnessRangeLu = value;
        figures.maxShortTermLufs = maxShortTerm;
    }

    double samplePeak = 0.0, truePeak = 0.0;
    for (int channel = 0; channel < channels; ++channel)
    {
        if (ebur128_sample_peak(state, (unsigned) channel, &value) == EBUR128_SUCCESS)
            samplePeak = juce::jmax(samplePeak, value);
        if (ebur128_true_peak(state, (unsigned) channel, &value) == EBUR128_SUCCESS)
            truePeak = juce::jmax(truePeak, value);
    }
    figures.samplePeakDbfs = decibels(samplePeak);
    figures.truePeakDbtp = decibels(truePeak);
    return figures;
}
