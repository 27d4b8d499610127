#pragma once

#include <juce_graphics/juce_graphics.h>

/** Sizes, positions and colours shared by the painters. Positions are in the editor's base-size
    pixels (1100 x 576) and must match where the main panel puts its children. */
namespace artwork
{
constexpr int panelWidth = 1100;
constexpr int panelHeight = 576;
constexpr int headerHeight = 80;

constexpr int knobSize = 90;
constexpr int knobFrames = 128;
constexpr int knobTop = 400;

// Pointer and value arc travel, in radians clockwise from straight up (7:30 to about 4:40).
constexpr float knobStartAngle = -135.0f * juce::MathConstants<float>::pi / 180.0f;
constexpr float knobEndAngle = 140.0f * juce::MathConstants<float>::pi / 180.0f;

inline float knobAngle(float proportion)
{
    return knobStartAngle + proportion * (knobEndAngle - knobStartAngle);
}

inline juce::Point<float> pointOnCircle(juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference(radius, angle);
}

const juce::Rectangle<int> visualiserArea{36, 92, 908, 254};
const juce::Rectangle<int> meterArea{990, 86, 66, 271};
const juce::Rectangle<int> loudnessArea{968, 418, 100, 90};

/** The meter display's bar columns (two bars of 6 px) and their +3 dB and -36 dB ends. */
const juce::Rectangle<int> meterBarsArea{1040, 94, 14, 247};

const juce::Colour accent{0xff21ca8e};
const juce::Colour gainColour{0xff1b8eb4};
const juce::Colour thresholdColour{0xff1aa786};
const juce::Colour saturationColour{0xff14a666};

const juce::Colour captionColour{0xffb4babd};
const juce::Colour dimTextColour{0xff6e7477};
const juce::Colour displayColour{0xff161819};
const juce::Colour wellColour{0xff0b0c0d};

struct KnobSpec
{
    const char* fileName;
    const char* caption;
    const char* minimumText;
    const char* maximumText;
    int x;
    juce::Colour colour;
};

/** The four knobs, left to right as the panel places them. */
const KnobSpec knobs[] = {
    {"knob_gain.png", "INPUT GAIN", "-9", "+9", 224, gainColour},
    {"knob_threshold.png", "THRESHOLD", "-10", "0", 372, thresholdColour},
    {"knob_positive.png", "POSITIVE", "0.1", "2", 522, saturationColour},
    {"knob_negative.png", "NEGATIVE", "0.1", "2", 669, saturationColour},
};

inline juce::Rectangle<float> knobBounds(const KnobSpec& knob)
{
    return juce::Rectangle<int>(knob.x, knobTop, knobSize, knobSize).toFloat();
}

/** The level scale of the visualiser and the meter: -36 dB .. +3 dB with skew 1.5, 0..1 upwards. */
inline float levelPosition(float decibels)
{
    return std::pow(juce::jlimit(0.0f, 1.0f, (decibels + 36.0f) / 39.0f), 1.5f);
}

/** DejaVu is what a headless build machine has; it also keeps the artwork reproducible. */
inline juce::Font font(const juce::String& style, float height, float extraKerning = 0.0f)
{
    return juce::Font("DejaVu Sans", style, height).withExtraKerningFactor(extraKerning);
}
} // namespace artwork
