/*
 * Pins down how a parameter converts between its normalised value, its value in real units and its
 * text, and whom it tells when the value changes. The conversion tests build a fresh plain,
 * decibel or on/off parameter for each table row through make(), so one row's state cannot reach
 * the next. The later tests construct ArvoAudioParameter directly and follow two paths out of
 * setValue(): bound functions run before it returns, while listeners and attached controls hear of
 * the change once pumpMessages() has let the message thread work.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>

#include "DecibelsParameter.h"
#include "OnOffParameter.h"
#include "TestHelpers.h"

using ostrel::ArvoAudioParameter;
using testing_support::pumpMessages;

namespace
{

// addListener() itself reports once at registration, so a test that counts the calls caused by
// setValue() has to reset changes after registering.
struct CountingListener : ArvoAudioParameter::Listener
{
    void parameterChanged(ArvoAudioParameter&) override { ++changes; }
    int changes = 0;
};

// Default and range are in real units, not normalised; kind picks the class that make() builds.
struct ParameterSpec
{
    const char* kind;
    float defaultValue, minimum, maximum;
};

// A kind other than "dB" or "onoff", such as the tables' "plain", falls through to the base class,
// so a misspelt kind gives a plain parameter rather than an error.
std::unique_ptr<ArvoAudioParameter> make(const ParameterSpec& spec)
{
    // As a juce::String, == compares the characters; between two plain char pointers it would
    // compare addresses.
    const juce::String kind(spec.kind);
    if (kind == "dB")
        return std::make_unique<ostrel::DecibelsParameter>("p", "P", spec.defaultValue, spec.minimum,
                                                           spec.maximum, 0.0f, 1.0f);
    if (kind == "onoff")
        return std::make_unique<ostrel::OnOffParameter>("p", "P", spec.defaultValue, spec.minimum,
                                                        spec.maximum, 0.0f, 1.0f);
    return std::make_unique<ArvoAudioParameter>("p", "P", spec.defaultValue, spec.minimum, spec.maximum, 0.0f,
                                                1.0f);
}

} // namespace

TEST(ArvoAudioParameter, DefaultsAreStoredNormalised)
{
    struct Case
    {
        ParameterSpec spec;
        float normalisedDefault, rangedDefault;
        const char* text;
    };
    // The normalised default is (default - minimum) / (maximum - minimum): 0 in -9..9 gives 9 / 18
    // = 0.5, and 0.1 in 0.1..2 gives 0.
    const Case cases[] = {
        {{"dB", 0.0f, -10.0f, 0.0f}, 1.0f, 0.0f, "+0.00 dB"},
        {{"dB", 0.0f, -9.0f, 9.0f}, 0.5f, 0.0f, "+0.00 dB"},
        {{"plain", 0.0f, -9.0f, 9.0f}, 0.5f, 0.0f, "0.00"},
        {{"plain", 0.1f, 0.1f, 2.0f}, 0.0f, 0.1f, "0.10"},
        {{"onoff", 1.0f, 0.0f, 1.0f}, 1.0f, 1.0f, "On"},
    };

    for (const auto& c : cases)
    {
        auto parameter = make(c.spec);
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(parameter->getDefaultValue(), c.normalisedDefault);
        EXPECT_FLOAT_EQ(parameter->getValue(), c.normalisedDefault);
        EXPECT_FLOAT_EQ(parameter->getRangedValue(), c.rangedDefault);
        EXPECT_EQ(parameter->getCurrentValueAsText(), c.text);
        // The unit is already part of the text, so the label has to stay empty.
        EXPECT_EQ(parameter->getLabel(), "");
    }
}

TEST(ArvoAudioParameter, TextsDescribeTheValueTheyAreGiven)
{
    struct Case
    {
        ParameterSpec spec;
        float normalised;
        const char* text;
    };
    // A normalised v stands for minimum + v * (maximum - minimum): 0.65 over -10..0 is -10 + 6.5 =
    // -3.50. The -INF rows bracket a limit in real units: 0.05 over -100..0 is -95 dB and reads
    // -INF, while 0.0501 is -94.99 dB and still a number. The bottom of -10..0 lies above that
    // limit and is printed as -10.00. A switch already reads On at 0.3.
    const Case cases[] = {
        {{"dB", 0.0f, -10.0f, 0.0f}, 1.0f, "+0.00 dB"},  {{"dB", 0.0f, -10.0f, 0.0f}, 0.0f, "-10.00 dB"},
        {{"dB", 0.0f, -10.0f, 0.0f}, 0.65f, "-3.50 dB"}, {{"dB", 0.0f, -9.0f, 9.0f}, 1.0f, "+9.00 dB"},
        {{"dB", 0.0f, -100.0f, 0.0f}, 0.05f, "-INF dB"}, {{"dB", 0.0f, -100.0f, 0.0f}, 0.0501f, "-94.99 dB"},
        {{"dB", 0.0f, -100.0f, 0.0f}, 0.0f, "-INF dB"},  {{"onoff", 1.0f, 0.0f, 1.0f}, 0.0f, "Off"},
        {{"onoff", 0.0f, 0.0f, 1.0f}, 0.3f, "On"},       {{"plain", 0.1f, 0.1f, 2.0f}, 1.0f, "2.00"},
        {{"plain", 0.0f, -9.0f, 9.0f}, 0.25f, "-4.50"},
    };

    for (const auto& c : cases)
    {
        auto parameter = make(c.spec);
        parameter->setValue(0.2f); // the current value must not leak into the text
        EXPECT_EQ(parameter->getText(c.normalised, 100), c.text) << c.spec.kind << " at " << c.normalised;
    }
}

TEST(ArvoAudioParameter, ValueForTextReadsRealUnitsAndNormalises)
{
    struct Case
    {
        ParameterSpec spec;
        const char* text;
        float expected; // normalised; negative means "the current value"
    };
    // Text is read in real units, then normalised: "-6" over -10..0 gives 4 / 10 = 0.4, with or
    // without the unit. Numbers outside the range land on its ends, so "+3 dB" gives 1 and "-40"
    // gives 0. Text that does not start as a number, or is empty, yields the current value. A
    // switch also takes numbers and does not snap them: "0.5" stays 0.5.
    const Case cases[] = {
        {{"dB", 0.0f, -10.0f, 0.0f}, "-6", 0.4f},        {{"dB", 0.0f, -10.0f, 0.0f}, "-6 dB", 0.4f},
        {{"dB", 0.0f, -10.0f, 0.0f}, " -6.00 dB", 0.4f}, {{"dB", 0.0f, -10.0f, 0.0f}, "+3 dB", 1.0f},
        {{"dB", 0.0f, -10.0f, 0.0f}, "-INF dB", 0.0f},   {{"dB", 0.0f, -10.0f, 0.0f}, "-40", 0.0f},
        {{"dB", 0.0f, -10.0f, 0.0f}, "loud", -1.0f},     {{"dB", 0.0f, -10.0f, 0.0f}, "", -1.0f},
        {{"onoff", 1.0f, 0.0f, 1.0f}, "On", 1.0f},       {{"onoff", 1.0f, 0.0f, 1.0f}, "off", 0.0f},
        {{"onoff", 0.0f, 0.0f, 1.0f}, "1", 1.0f},        {{"onoff", 1.0f, 0.0f, 1.0f}, "0.5", 0.5f},
        {{"plain", 0.1f, 0.1f, 2.0f}, "1.05", 0.5f},     {{"plain", 0.1f, 0.1f, 2.0f}, ".5", 0.4f / 1.9f},
        {{"plain", 0.1f, 0.1f, 2.0f}, "x1", -1.0f},
    };

    for (const auto& c : cases)
    {
        auto parameter = make(c.spec);
        // No row expects 0.3 by itself, so getting 0.3 back shows the fallback to the current
        // value.
        parameter->setValue(0.3f);
        const auto expected = c.expected < 0.0f ? 0.3f : c.expected;
        EXPECT_NEAR(parameter->getValueForText(c.text), expected, 1e-6f)
            << c.spec.kind << " '" << c.text << "'";
    }
}

TEST(ArvoAudioParameter, TextRoundTripsOverTheWholeRange)
{
    const ParameterSpec specs[] = {
        {"dB", 0.0f, -10.0f, 0.0f}, {"dB", 0.0f, -9.0f, 9.0f}, {"plain", 0.1f, 0.1f, 2.0f}};

    for (const auto& spec : specs)
    {
        auto parameter = make(spec);
        // Two decimals are off by at most 0.005 in real units; dividing by the width of the range
        // makes that normalised, 0.0005 for -10..0. The extra 1e-6 leaves room for float rounding.
        const auto twoDecimals = 0.005f / (spec.maximum - spec.minimum) + 1e-6f;
        for (int i = 0; i <= 1000; ++i)
        {
            const auto v = (float) i / 1000.0f;
            EXPECT_NEAR(parameter->getValueForText(parameter->getText(v, 100)), v, twoDecimals)
                << spec.kind << " " << parameter->getText(v, 100);
        }
    }

    // Only the ends can survive for a switch: 0.3 reads "On", which comes back as 1.
    auto onOff = make({"onoff", 1.0f, 0.0f, 1.0f});
    for (auto v : {0.0f, 1.0f})
        EXPECT_EQ(onOff->getValueForText(onOff->getText(v, 100)), v);
}

TEST(ArvoAudioParameter, SettingTheCurrentValueCallsNothing)
{
    ArvoAudioParameter parameter("p", "P", 0.0f, -9.0f, 9.0f, 0.0f, 1.0f);
    CountingListener listener;
    parameter.addListener(&listener);
    int calls = 0;
    parameter.addBoundFunction([&calls](float) { ++calls; });
    pumpMessages();
    // Drops the report made at registration, so that what is counted below comes from setValue()
    // alone.
    listener.changes = 0;

    // The default 0 in -9..9 is 0.5 normalised, so this sets what is already there.
    parameter.setValue(0.5f);
    pumpMessages();

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(listener.changes, 0);
    EXPECT_FALSE(parameter.isUpdatePending());
}

TEST(ArvoAudioParameter, HostChangesRunFunctionsAtOnceAndCoalesceOnTheMessageThread)
{
    ArvoAudioParameter parameter("p", "P", 0.0f, -9.0f, 9.0f, 0.0f, 1.0f);
    juce::Slider slider;
    juce::Array<float> received;
    parameter.addBoundFunction([&received](float v) { received.add(v); });
    CountingListener listener;
    parameter.addListener(&listener);
    parameter.slider = &slider;
    // Assigning the slider field directly copies no range, and JUCE's default range of 0 to 10
    // would hold the expected -4.5 at 0.
    slider.setRange(-9.0, 9.0);
    listener.changes = 0;

    parameter.setValue(0.25f);
    ASSERT_EQ(received.size(), 1);
    EXPECT_FLOAT_EQ(received[0], -4.5f);
    EXPECT_EQ(listener.changes, 0) << "listeners hear of changes on the message thread only";

    // Away and back again before the message thread runs: the bound function sees both steps, the
    // listener gets one call for all three changes, and the slider shows only the last value.
    parameter.setValue(0.3f);
    parameter.setValue(0.25f);
    pumpMessages();

    EXPECT_EQ(received.size(), 3);
    EXPECT_EQ(listener.changes, 1);
    EXPECT_DOUBLE_EQ(slider.getValue(), -4.5);
    // The slider is declared after the parameter and so destroyed before it; the parameter must
    // not be left pointing at it.
    parameter.slider = nullptr;
}

TEST(ArvoAudioParameter, ListenersAreCalledLastFirstAndMayRemoveThemselves)
{
    ArvoAudioParameter parameter("p", "P", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    juce::StringArray calls;

    struct Named : ArvoAudioParameter::Listener
    {
        Named(juce::String n, juce::StringArray& c, ArvoAudioParameter& p, bool removes)
            : name(std::move(n))
            , calls(c)
            , parameter(p)
            , removeSelf(removes)
        {
        }
        void parameterChanged(ArvoAudioParameter&) override
        {
            calls.add(name);
            if (removeSelf && armed)
                parameter.removeListener(this);
        }
        juce::String name;
        juce::StringArray& calls;
        ArvoAudioParameter& parameter;
        // Registration already calls parameterChanged(), so a listener that removed itself from
        // the start would be gone before the change under test; armed delays the removal until the
        // test asks for it.
        bool removeSelf, armed = false;
    };

    Named a("a", calls, parameter, false), b("b", calls, parameter, true), c("c", calls, parameter, false);
    parameter.addListener(&a);
    parameter.addListener(&b);
    parameter.addListener(&c);
    parameter.addListener(&c); // a second registration keeps one entry but still reports once more
    EXPECT_EQ(calls.joinIntoString(","), "a,b,c,c");

    calls.clear();
    b.armed = true;
    // b drops out in the middle of this round, and a, whose turn comes after b, must still be
    // called.
    parameter.setValue(0.5f);
    pumpMessages();
    EXPECT_EQ(calls.joinIntoString(","), "c,b,a");

    calls.clear();
    parameter.setValue(0.7f);
    pumpMessages();
    EXPECT_EQ(calls.joinIntoString(","), "c,a");
}

TEST(ArvoAudioParameter, ValuesThatAreNoNumberAreIgnoredAndOthersClampedToTheEnds)
{
    ArvoAudioParameter parameter("p", "P", 0.0f, -9.0f, 9.0f, 0.0f, 1.0f);
    juce::Array<float> received;
    parameter.addBoundFunction([&received](float ranged) { received.add(ranged); });

    struct Case
    {
        float sent, stored;
    };
    // The rows build on each other, since they share one parameter: the three non-finite values
    // have to leave the 0.25 of the first row in place, and the last row moves from 0 back up to 1
    // so that clamping counts as a change again.
    const Case cases[] = {
        {0.25f, 0.25f},
        {std::numeric_limits<float>::quiet_NaN(), 0.25f},
        {std::numeric_limits<float>::infinity(), 0.25f},
        {-std::numeric_limits<float>::infinity(), 0.25f},
        {1.5f, 1.0f},
        {-1.0f, 0.0f},
        {2.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        parameter.setValue(c.sent);
        EXPECT_FLOAT_EQ(parameter.getValue(), c.stored) << "sent " << c.sent;
    }
    // In real units 0.25 is -9 + 4.5 = -4.5; the non-finite rows add no entry, and the clamped
    // ones add 9, -9 and 9.
    EXPECT_EQ(received, juce::Array<float>({-4.5f, 9.0f, -9.0f, 9.0f})) << "no call for what changed nothing";
}

TEST(ArvoAudioParameter, HostThreadChangesRaceFreeWithMessageThreadUpdates)
{
    ArvoAudioParameter parameter("p", "P", 0.0f, -9.0f, 9.0f, 0.0f, 1.0f);
    juce::Slider slider;
    juce::Label label;
    slider.setRange(-9.0, 9.0);
    parameter.slider = &slider;
    parameter.valueLabel = &label;
    // With this the slider also writes to the parameter, so both threads change the value during
    // the loop below.
    slider.addListener(&parameter);
    std::atomic<float> lastBound{0.0f};
    // Runs inside setValue(), hence on the host thread too.
    parameter.addBoundFunction([&lastBound](float v) { lastBound.store(v); });

    std::atomic<bool> done{false};
    std::thread host(
        [&]
        {
            for (int i = 0; i < 20000; ++i)
                parameter.setValue((float) (i % 100) / 100.0f);
            done = true;
        });

    // The message thread keeps moving the slider while the host thread runs, and at least a
    // few times even if the host thread is done first.
    int guiMoves = 0;
    while (!done || guiMoves < 50)
    {
        // Steps through the whole numbers from -9 to 8, notifying the parameter before the call
        // returns.
        slider.setValue(-9.0 + (guiMoves++ % 18), juce::sendNotificationSync);
        pumpMessages(1);
    }
    // Join first, then pump: only when the host thread can set nothing more does the last pump
    // leave the slider on the parameter's final value.
    host.join();
    pumpMessages();

    EXPECT_GT(guiMoves, 0);
    EXPECT_NEAR(slider.getValue(), parameter.getRangedValue(), 1e-5);
    // Slider and label are destroyed before the parameter, so every link between them is undone
    // here.
    slider.removeListener(&parameter);
    parameter.slider = nullptr;
    parameter.valueLabel = nullptr;
}
