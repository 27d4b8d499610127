#pragma once

#include <juce_graphics/juce_graphics.h>

#include "MainPanelLayout.h"

/** Sizes, positions and colours shared by the painters. Positions are in the editor's base-size
    pixels; where the panel puts its children comes from the panel's own layout. */
namespace artwork
{
constexpr int panelWidth = main_panel_layout::baseWidth;
constexpr int panelHeight = main_panel_layout::baseHeight;
constexpr int headerHeight = 80;

using main_panel_layout::knobFrames;
using main_panel_layout::knobSize;
using main_panel_layout::knobTop;
using main_panel_layout::switchFrames;
using main_panel_layout::switchHeight;
using main_panel_layout::switchWidth;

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

using main_panel_layout::clipHistoryCaptionBaseline;
using main_panel_layout::levelPosition;
using main_panel_layout::listenSwitchArea;
using main_panel_layout::loudnessArea;
using main_panel_layout::meterArea;
using main_panel_layout::meterBarsArea;
using main_panel_layout::saturateSwitchArea;
using main_panel_layout::saturationBracketY;
using main_panel_layout::visualiserArea;

const juce::Colour accent = main_panel_layout::accentColour;
const juce::Colour gainColour{0xff1b8eb4};
const juce::Colour thresholdColour{0xff1aa786};
const juce::Colour saturationColour{0xff14a666};
const juce::Colour listenColour = main_panel_layout::listenColour;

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

/** The switches' images. */
constexpr const char* saturateSwitchFile = "switch_saturate.png";
constexpr const char* listenSwitchFile = "switch_listen.png";

/** The four knobs, left to right as the panel places them. */
const KnobSpec knobs[] = {
    {"knob_gain.png", "INPUT GAIN", "-9", "+9", main_panel_layout::gainKnobX, gainColour},
    {"knob_threshold.png", "THRESHOLD", "-10", "0", main_panel_layout::thresholdKnobX, thresholdColour},
    {"knob_positive.png", "POSITIVE", "0.1", "2", main_panel_layout::positiveKnobX, saturationColour},
    {"knob_negative.png", "NEGATIVE", "0.1", "2", main_panel_layout::negativeKnobX, saturationColour},
};

inline juce::Rectangle<float> knobBounds(const KnobSpec& knob)
{
    return main_panel_layout::knobArea(knob.x).toFloat();
}

/** DejaVu is what a headless build machine has; it also keeps the artwork reproducible. */
inline juce::Font font(const juce::String& style, float height, float extraKerning = 0.0f)
{
    return juce::Font("DejaVu Sans", style, height).withExtraKerningFactor(extraKerning);
}
} // namespace artwork
