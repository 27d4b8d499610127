#pragma once

/** One-pole smoother of non-negative magnitudes with separate attack and release times.
    A time is the span in which the distance to a new input falls to 36.8 %. */
class EnvelopeFollower
{
public:
    void setSampleRate(double rate) { sampleRate = rate; }
    void setAttackTime(double seconds) { attackCoefficient = coefficientFor(seconds); }
    void setReleaseTime(double seconds) { releaseCoefficient = coefficientFor(seconds); }

    double process(double input)
    {
        const auto coefficient = input <= envelope ? releaseCoefficient : attackCoefficient;
        envelope = (envelope - input) * coefficient + input;
        return envelope;
    }

    double getEnvelope() const { return envelope; }

    // ln(0.368): the time constant's decay factor.
    static constexpr double timeConstantFactor = -0.9996723408132061;

private:
    double coefficientFor(double seconds) const;

    double sampleRate = 44100.0;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double envelope = 0.0;
};
