#include "TruePeakMeter.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr unsigned int numTaps = 49;
constexpr int framesPerPass = 2048; // widened to double at a time

/** libebur128's interpolator taps (interp_create), computed with the same expressions in the same
    order so that every coefficient has the same bits: tap j goes to phase j % factor with delay
    j / factor, in increasing j. */
void designInterpolator(unsigned int factor, std::vector<double>& coefficients, std::vector<int>& delays,
                        std::vector<int>& phaseOfTap)
{
    constexpr double almostZero = 0.000001;
    for (unsigned int j = 0; j < numTaps; ++j)
    {
        const double m = (double) j - (double) (numTaps - 1) / 2.0;
        double c = 1.0;
        if (std::fabs(m) > almostZero)
            c = std::sin(m * M_PI / factor) / (m * M_PI / factor);
        c *= 0.5 * (1 - std::cos(2 * M_PI * j / (numTaps - 1)));
        if (std::fabs(c) > almostZero)
        {
            coefficients.push_back(c);
            delays.push_back((int) (j / factor));
            phaseOfTap.push_back((int) (j % factor));
        }
    }
}

/** The float libebur128 stores an interpolated sample as, read back: rounded, and flushed to zero
    below the smallest normal float. Rounding is monotonic, so it may be applied to the peak. */
double asLibraryStoresIt(double interpolated)
{
    const auto rounded = (double) (float) interpolated;
    return rounded < (double) FLT_MIN ? 0.0 : rounded;
}
} // namespace

int TruePeakMeter::oversamplingFactor(double sampleRate)
{
    const auto rate = std::lround(sampleRate);
    return rate < 96000 ? 4 : rate < 192000 ? 2 : 1;
}

TruePeakMeter::TruePeakMeter(int numChannels, double sampleRate)
    : channels(numChannels)
    , factor(oversamplingFactor(sampleRate))
    , interpolatedPeaks((size_t) numChannels, 0.0)
    , samplePeaks((size_t) numChannels, 0.0)
{
    if (factor > 1)
    {
        std::vector<double> tapCoefficients;
        std::vector<int> tapDelays, phaseOfTap;
        designInterpolator((unsigned int) factor, tapCoefficients, tapDelays, phaseOfTap);

        // Grouped by phase, each group in tap order.
        std::vector<int> phaseStart;
        for (int p = 0; p < factor; ++p)
        {
            phaseStart.push_back((int) coefficients.size());
            for (size_t t = 0; t < tapCoefficients.size(); ++t)
                if (phaseOfTap[t] == p)
                {
                    coefficients.push_back(tapCoefficients[t]);
                    delays.push_back(tapDelays[t]);
                    historyLength = juce::jmax(historyLength, tapDelays[t]);
                }
        }
        phaseStart.push_back((int) coefficients.size());
        for (int p = 0; p < factor; ++p)
            phases.push_back({coefficients.data() + phaseStart[(size_t) p],
                              delays.data() + phaseStart[(size_t) p],
                              phaseStart[(size_t) p + 1] - phaseStart[(size_t) p]});
    }
    history.assign((size_t) (numChannels * historyLength), 0.0);
    widened.resize((size_t) (historyLength + framesPerPass));
}

void TruePeakMeter::add(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel, start);
        auto* channelHistory = history.data() + channel * historyLength;
        auto samplePeak = samplePeaks[(size_t) channel];
        auto interpolatedPeak = interpolatedPeaks[(size_t) channel];

        for (int done = 0; done < numFrames;)
        {
            const auto count = juce::jmin(framesPerPass, numFrames - done);
            std::copy(channelHistory, channelHistory + historyLength, widened.begin());
            auto* piece = widened.data() + historyLength;
            for (int i = 0; i < count; ++i)
            {
                const auto x = (double) samples[done + i];
                piece[i] = x;
                const auto magnitude = std::abs(x);
                samplePeak = magnitude > samplePeak ? magnitude : samplePeak; // NaN never is
            }

            if (factor > 1)
                interpolatedPeak = true_peak_kernels::interpolatedPeak(piece, count, phases.data(),
                                                                       (int) phases.size(), interpolatedPeak);
            std::copy(piece + count - historyLength, piece + count, channelHistory);
            done += count;
        }
        samplePeaks[(size_t) channel] = samplePeak;
        interpolatedPeaks[(size_t) channel] = interpolatedPeak;
    }
}

double TruePeakMeter::samplePeak(int channel) const
{
    return samplePeaks[(size_t) channel];
}

double TruePeakMeter::truePeak(int channel) const
{
    const auto interpolated = asLibraryStoresIt(interpolatedPeaks[(size_t) channel]);
    const auto sample = samplePeaks[(size_t) channel];
    return interpolated > sample ? interpolated : sample;
}
