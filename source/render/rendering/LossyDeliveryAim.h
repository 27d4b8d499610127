#pragma once

#include <limits>
#include <optional>

/** What a lossy delivery's levels aim at, encode after encode, so that the file as it decodes
    meets the ceiling and the loudness target. An encoder moves the true peak by tenths of a dB,
    and differently at every level and every drive (its decisions change with the signal), so the
    next encode's move is not the last one's; it moves the loudness by hundredths of a LU, sometimes
    more. So:
    - the loudness aims at the target corrected by what the last encode did to it, once an encode
      missed the target;
    - without a loudness target the trim chases the window under the ceiling, each encode aimed by
      what the last one added to the true peak;
    - with a target any true peak at or under the ceiling is delivered (the target sets the level
      either way), and each encode after one over it aims under the ceiling by the most the
      encoder has added so far, with a margin for how much that moves between encodes;
    - one over the ceiling after the encodes allowed gets one more, aimed that safely. */
class LossyDeliveryAim
{
public:
    /** The ceiling and the target the levels are searched for (the real ones at first). */
    struct Aim
    {
        double ceilingDbtp = 0.0;
        std::optional<double> targetLufs;
    };
    /** What a file's levels gave: expected, before encoding; or delivered, as decoded. */
    struct Figures
    {
        double truePeakDbtp = -std::numeric_limits<double>::infinity();
        double integratedLufs = -std::numeric_limits<double>::infinity();
    };

    LossyDeliveryAim(std::optional<double> ceilingDbtp, std::optional<double> targetLufs);

    /** How far under the ceiling a trim lands where it acts (without a loudness target). */
    static constexpr double windowDb = 0.1;
    static constexpr int mostEncodes = 4;
    /** The most an encoder's true peak moved between two encodes of one programme at nearby
        levels in our measurements (MP3, Vorbis and Opus at their default qualities, about 0.3
        dB), less what the trim's own landing margin covers. */
    static constexpr double spreadMarginDb = 0.25;

    const Aim& first() const { return aim; }

    bool meetsCeiling(const Figures& delivered, double trimDb) const;
    bool meetsTarget(const Figures& delivered) const;
    bool accepts(const Figures& delivered, double trimDb) const
    {
        return meetsCeiling(delivered, trimDb) && meetsTarget(delivered);
    }
    /** Over the ceiling: a delivery that is not accepted at the end fails only for that. */
    bool overCeiling(const Figures& delivered) const;

    /** The aim of the next encode after one that was not accepted; nothing once the encodes
        allowed are spent (and the one beyond them, for a file over the ceiling). */
    std::optional<Aim> next(const Figures& delivered, const Figures& expected);

    int encodes() const { return encodesDone; }

private:
    std::optional<double> ceilingDbtp, targetLufs;
    Aim aim;
    int encodesDone = 1;
    double largestRiseDb = -std::numeric_limits<double>::infinity();
};
