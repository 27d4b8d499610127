#pragma once

#include <string>

#include <juce_core/juce_core.h>

/** The number of frames a file's header declares, read from libsndfile's log of the header it
    parsed. libsndfile counts only the frames a file really holds (framesPresent) and logs each
    claim of the header that it had to correct: a data chunk larger than the rest of the file
    ("data : 4294967295 (should be 8294)"), an AIFF COMM chunk or an RF64 ds64 chunk counting more
    frames than the sound data holds; for Wave64, whose data chunk size libsndfile logs as it is,
    that size itself. bytesPerFrame is 0 where frames have no fixed size. Never less than
    framesPresent. */
juce::int64 declaredFramesFromLog(const std::string& log, juce::int64 framesPresent, int bytesPerFrame,
                                  bool wave64);
