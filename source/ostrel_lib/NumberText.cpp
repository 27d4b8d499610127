#include "NumberText.h"

#include <charconv>
#include <limits>

namespace ostrel
{

namespace
{
/** Digits accumulated towards the number's sign, so that the most negative value is reachable;
    once past an end of the range the value stays at that end. */
template <typename Whole>
Whole readWhole(const juce::String& text) noexcept
{
    constexpr auto lowest = std::numeric_limits<Whole>::min();
    constexpr auto highest = std::numeric_limits<Whole>::max();

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    Whole value = 0;
    while (p.isDigit())
    {
        const auto digit = (Whole) (p.getAndAdvance() - '0');
        if (negative)
            value = value < (lowest + digit) / 10 ? lowest : (Whole) (value * 10 - digit);
        else
            value = value > (highest - digit) / 10 ? highest : (Whole) (value * 10 + digit);
    }
    return value;
}

bool startsWithWord(juce::String::CharPointerType p, const char* lowerCaseWord) noexcept
{
    for (; *lowerCaseWord != 0; ++lowerCaseWord, ++p)
        if (juce::CharacterFunctions::toLowerCase(*p) != (juce::juce_wchar) *lowerCaseWord)
            return false;
    return true;
}
} // namespace

int readInt(const juce::String& text) noexcept
{
    return readWhole<int>(text);
}

juce::int64 readInt64(const juce::String& text) noexcept
{
    return readWhole<juce::int64>(text);
}

double readDouble(const juce::String& text) noexcept
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    // Seventeen significant digits and one for rounding, as JUCE keeps them; later ones are
    // dropped, and those before the point count as powers of ten.
    constexpr int keptDigits = 18;
    // Beyond this an exponent changes nothing: no text is long enough for its digits to bring
    // the value back into double's range.
    constexpr juce::int64 largestExponent = 1'000'000'000'000'000;

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    if (startsWithWord(p, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (startsWithWord(p, "inf"))
        return negative ? -infinity : infinity;

    // The kept digits with their point, then an exponent: at most 1 + 18 + 1 + 1 + 20 characters.
    char number[48];
    auto* write = number;
    if (negative)
        *write++ = '-';

    int significantDigits = 0;
    juce::int64 exponent = 0;
    bool pointFound = false, leadingZeros = false;
    for (;;)
    {
        if (p.isDigit())
        {
            const auto digit = (char) (p.getAndAdvance() - '0');
            if (significantDigits >= keptDigits)
            {
                if (!pointFound)
                    ++exponent;
                continue;
            }
            // Zeros before the point lead; after it each digit counts, as in JUCE.
            if (!pointFound && significantDigits == 0 && digit == 0)
            {
                leadingZeros = true;
                continue;
            }
            *write++ = (char) ('0' + digit);
            ++significantDigits;
        }
        else if (!pointFound && *p == '.')
        {
            ++p;
            *write++ = '.';
            pointFound = true;
        }
        else
        {
            break;
        }
    }

    if (significantDigits == 0 && !leadingZeros)
        return 0.0;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        juce::int64 written = 0;
        while (p.isDigit())
            written = juce::jmin(largestExponent, written * 10 + (p.getAndAdvance() - '0'));
        exponent += negativeExponent ? -written : written;
    }

    if (exponent != 0)
    {
        *write++ = 'e';
        write = std::to_chars(write, number + sizeof(number), exponent).ptr;
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(number, write, value);
    juce::ignoreUnused(end);
    if (error == std::errc::result_out_of_range)
    {
        // The kept digits lie within 1e-18 and 1e18, so only the exponent can take the value
        // beyond double's range.
        const auto magnitude = exponent > 0 ? infinity : 0.0;
        return negative ? -magnitude : magnitude;
    }
    // No digits ("-", ".", "0e5" leave none to read) is zero, as in JUCE.
    return error == std::errc() ? value : 0.0;
}

bool isDecimalNumber(const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    auto digitsFrom = [&p]
    {
        int count = 0;
        for (; p.isDigit(); ++p)
            ++count;
        return count;
    };

    if (*p == '-' || *p == '+')
        ++p;
    auto mantissaDigits = digitsFrom();
    if (*p == '.')
    {
        ++p;
        mantissaDigits += digitsFrom();
    }
    if (mantissaDigits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        if (digitsFrom() == 0)
            return false;
    }
    return p.isEmpty();
}

int intAttribute(const juce::XmlElement& element, const juce::StringRef name, int fallback)
{
    return element.hasAttribute(name) ? readInt(element.getStringAttribute(name)) : fallback;
}

double doubleAttribute(const juce::XmlElement& element, const juce::StringRef name, double fallback)
{
    return element.hasAttribute(name) ? readDouble(element.getStringAttribute(name)) : fallback;
}

} // namespace ostrel
