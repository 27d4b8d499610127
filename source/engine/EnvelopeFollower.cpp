#include "EnvelopeFollower.h"

#include <cmath>

double EnvelopeFollower::coefficientFor(double seconds) const
{
    // A time of 0 gives exp(-inf) = 0: the envelope jumps to the input at once.
    return std::exp(timeConstantFactor / (seconds * sampleRate));
}
