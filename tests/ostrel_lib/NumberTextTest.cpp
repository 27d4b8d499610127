/*
 * Runs the number readers over tables of texts and expected values, then compares them with JUCE's
 * own readers on random input. The readers take the number at the start of a text, ignore what
 * follows and give 0 where there is none. Too large a value ends at the limit of an integer type,
 * or at infinity for a double. In contrast, isDecimalNumber accepts a text only if the whole of it
 * is a number, and the attribute helpers use their fallback only for an absent attribute.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "NumberText.h"

using namespace ostrel;

namespace
{
constexpr auto intMax = std::numeric_limits<int>::max();
constexpr auto intMin = std::numeric_limits<int>::min();
constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
// Taken from the library because C++ has no literal for it: the minus sign is applied after
// 9223372036854775808 has been read, and that does not fit the type.
constexpr auto int64Min = std::numeric_limits<juce::int64>::min();
constexpr auto infinity = std::numeric_limits<double>::infinity();

juce::String repeated(const char* text, int times)
{
    return juce::String::repeatedString(text, times);
}
} // namespace

TEST(NumberText, WholeNumbersSaturateAtTheEndsOfTheirRange)
{
    struct Case
    {
        juce::String text;
        int asInt;
        // Both readers get the same text, so a row can show them part ways: 2147483648 is one
        // beyond int and stops at intMax, while the 64-bit reader returns it in full.
        juce::int64 asInt64;
    };
    // The value decides about saturation, not the length: 400 zeros before 12 still give 12,
    // whereas 400 nines end at the limit.
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"42", 42, 42},
        {" \t-17 apples", -17, -17},
        {"+5", 0, 0}, // a plus sign is not read, as in JUCE
        {"0x10", 0, 0},
        {"1e3", 1, 1},
        {"nan", 0, 0},
        {"2147483647", intMax, 2147483647},
        {"2147483648", intMax, 2147483648},
        {"-2147483648", intMin, -2147483648LL},
        {"-2147483649", intMin, -2147483649LL},
        {"4294967297", intMax, 4294967297LL}, // JUCE wraps this to 1
        {"9223372036854775807", intMax, int64Max},
        {"9223372036854775808", intMax, int64Max},
        {"-9223372036854775808", intMin, int64Min},
        {"-" + repeated("9", 400), intMin, int64Min},
        {repeated("0", 400) + "12", 12, 12},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(readInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(readInt64(c.text), c.asInt64) << c.text;
    }
}

TEST(NumberText, DecimalNumbersOfAnyLengthAndExponentHaveADefinedValue)
{
    struct Case
    {
        juce::String text;
        // Compared with ==, which works for infinities but does not tell 0.0 from -0.0.
        double value;
    };
    // Digits and exponent count together before the range is judged: 1 with 400 zeros and e-395 is
    // 1e5, not infinity. The 23-digit number is expected as its first 18 digits, since the dropped
    // 90123 is far below the gap of about 2 million between doubles of that size. 1e-310 is under
    // the smallest normal double and must not become 0.
    const Case cases[] = {
        // The exponent that overflowed an int in JUCE's reader, from a fuzzed state block.
        {"0.00e00004000000000000", 0.0},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"1e-400", 0.0},
        {"2.5e" + repeated("9", 40), infinity},
        {"-2.5e+" + repeated("9", 40), -infinity},
        {"2.5e-" + repeated("9", 40), 0.0},
        {"0e" + repeated("9", 40), 0.0},
        {"0.0e" + repeated("9", 40), 0.0},
        {repeated("9", 400), infinity},
        {"1" + repeated("0", 400) + "e-395", 1e5},
        {"0." + repeated("0", 400) + "1", 0.0}, // only the first 18 digits after the point count
        {"12345678901234567890123", 1.23456789012345678e22},
        {"", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"e5", 0.0},
        {" 0.5xyz", 0.5},
        {"+2.5", 2.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1.5e-", 1.5},
        {"0x1p3", 0.0},
        {"-INF", -infinity},
        {"Infinity", infinity},
        {"1,5", 1.0},
        {"1e-310", 1e-310},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readDouble(c.text), c.value) << c.text;

    // NaN is not equal even to itself, so it cannot stand in the table above.
    for (const auto* text : {"nan", "-NaN", " +nan(0x1)"})
        EXPECT_TRUE(std::isnan(readDouble(text))) << text;
}

// JUCE's reader is the reference: for every text it reads without overflowing, the value is the
// same to the bit. The texts are those this product writes (a float widened to a double, doubles
// in fixed notation, floats in short form) and long digit strings with exponents.
TEST(NumberText, ReadsLikeJuceWhereJuceReadsWell)
{
#if JUCE_WINDOWS
    // JUCE reads with the C runtime's _strtod_l there, and MinGW's runtime (msvcrt) does not round
    // long texts correctly: it is no reference.
    GTEST_SKIP() << "JUCE's reader is msvcrt's strtod here";
#endif
    // A fixed seed makes a failing text come up again on the next run.
    juce::Random random(20261217);
    auto expectSameAsJuce = [](const juce::String& text)
    {
        const auto ours = readDouble(text), juces = text.getDoubleValue();
        // Comparing bytes also catches a lost minus sign on zero, which == would let pass. A
        // failed ASSERT leaves only this lambda, so the loop goes on with the next text.
        ASSERT_EQ(std::memcmp(&ours, &juces, sizeof(double)), 0) << text << ": " << ours << " vs " << juces;
    };

    juce::XmlElement element("E");
    for (int i = 0; i < 20000; ++i)
    {
        // The upper end of a JUCE range is excluded, so the scale runs from 1e-30 to 1e29, and the
        // values fit a float without becoming infinite.
        const auto scale = std::pow(10.0, random.nextInt({-30, 30}));
        const auto value = (random.nextDouble() - 0.5) * scale;
        element.setAttribute("v", (double) (float) value);
        expectSameAsJuce(element.getStringAttribute("v"));
        element.setAttribute("v", value);
        expectSameAsJuce(element.getStringAttribute("v"));
        expectSameAsJuce(juce::String(value, 20));
        expectSameAsJuce(juce::String((float) value));
        const auto whole = juce::String(random.nextInt()), large = juce::String(random.nextInt64());
        expectSameAsJuce(whole);
        // The text was made from an int, so saturation cannot play a part and both readers have to
        // agree.
        ASSERT_EQ(readInt(whole), whole.getIntValue());
        ASSERT_EQ(readInt64(large), large.getLargeIntValue());

        juce::String digits;
        // Builds 1 to 29 random digits, leading zeros included.
        for (int d = random.nextInt({1, 30}); --d >= 0;)
            digits << juce::String::charToString((juce::juce_wchar)('0' + random.nextInt(10)));
        // Can be 0 or the full length, which also gives texts that begin or end with the point.
        const auto point = random.nextInt(digits.length() + 1);
        // With at most 29 digits and an exponent of at most 279, the value stays below 1e308 and
        // so never overflows a double.
        expectSameAsJuce(digits.substring(0, point) + "." + digits.substring(point) + "e" +
                         juce::String(random.nextInt({-280, 280})));
    }
}

TEST(NumberText, DecimalNumberTellsWholeNumbersFromTextWithJunk)
{
    for (const auto* text : {"0", "-3", "+0.5", ".5", "5.", "1e-3", "2E+10", "007"})
        EXPECT_TRUE(isDecimalNumber(text)) << text;
    // Several of these still give readDouble a value, such as 1.0 for "1e" and "1,5". This check
    // is the stricter one: it refuses spaces, trailing text and the names of special values.
    for (const auto* text :
         {"", "-", ".", "e5", "1e", "1-2", "0x10", "1.2.3", " 1", "1 ", "nan", "inf", "1,5"})
        EXPECT_FALSE(isDecimalNumber(text)) << text;
}

TEST(NumberText, AttributesFallBackOnlyWhenAbsent)
{
    juce::XmlElement element("E");
    element.setAttribute("width", "1e999999999999");
    element.setAttribute("scale", "0.00e00004000000000000");
    // The attribute is present, so its text is read: the integer reader stops at the "e" and gives
    // 1, not the fallback of 7.
    EXPECT_EQ(intAttribute(element, "width", 7), 1);
    EXPECT_EQ(intAttribute(element, "height", 7), 7);
    // A zero that was really read is kept and not mistaken for a missing value.
    EXPECT_EQ(doubleAttribute(element, "scale", 0.5), 0.0);
    EXPECT_EQ(doubleAttribute(element, "missing", 0.5), 0.5);
}
