#pragma once

#include <cmath>

#include <juce_graphics/juce_graphics.h>

/** Where the main panel puts its children, in the panel's base-size pixels (the editor scales
    the panel as a whole), and the level scale that its meter and clip picture share. The panel,
    the artwork generator that paints the background behind it, and the tests all read them here. */
namespace main_panel_layout
{

constexpr int baseWidth = 1100;
constexpr int baseHeight = 576;

constexpr int knobSize = 90;
constexpr int knobFrames = 128; // frames in each knob's filmstrip, minimum to maximum
constexpr int knobTop = 400;
constexpr int gainKnobX = 224;
constexpr int thresholdKnobX = 372;
constexpr int positiveKnobX = 522;
constexpr int negativeKnobX = 669;

inline juce::Rectangle<int> knobArea(int x)
{
    return {x, knobTop, knobSize, knobSize};
}

/** The bracket that joins the two saturation knobs runs this far below them; the Saturate switch
    sits in it, left of the bracket's caption, centred on its line. */
constexpr int saturationBracketY = knobTop + knobSize + 40;
constexpr int switchWidth = 30;
constexpr int switchHeight = 16;
constexpr int switchFrames = 2; // off, on
const juce::Rectangle<int> saturateSwitchArea{582, saturationBracketY - switchHeight / 2, switchWidth,
                                              switchHeight};

const juce::Rectangle<int> visualiserArea{36, 92, 908, 254};
/** Baseline of the clip picture's caption, under its left end. */
const int clipHistoryCaptionBaseline = visualiserArea.getBottom() + 19;
/** The Listen switch, right of that caption (whose letters end near x = 132) and centred on its
    capitals. While it is on the plug-in plays what the clipper removes, and the clip picture says
    so. */
const juce::Rectangle<int> listenSwitchArea{156, clipHistoryCaptionBaseline - 4 - switchHeight / 2,
                                            switchWidth, switchHeight};
/** The Listen switch's lit colour, also the colour of the picture's warning while it is on. */
const juce::Colour listenColour{0xffe8a33c};

const juce::Rectangle<int> meterArea{990, 86, 66, 271};
/** The loudness read-out: the number above its unit. */
const juce::Rectangle<int> loudnessNumberArea{968, 418, 100, 60};
const juce::Rectangle<int> loudnessUnitArea{968, 458, 100, 50};
const juce::Rectangle<int> loudnessArea = loudnessNumberArea.getUnion(loudnessUnitArea);
/** The raised plate that carries the knobs. */
const juce::Rectangle<int> controlPlateArea{36, 380, 908, 166};
/** The loudness display module around the read-out, from its title strip down to the plate's
    lower edge; a click anywhere in it restarts the measurement. */
const juce::Rectangle<int> loudnessBoxArea =
    loudnessArea.withTop(loudnessArea.getY() - 22).expanded(4).withBottom(controlPlateArea.getBottom());
/** Where the meter display draws its two bars (6 px each) inside meterArea, from +3 dB down to
    -36 dB. */
const juce::Rectangle<int> meterBarsArea{1040, 94, 14, 247};

/** The clip picture's history: bars of the output's envelope, each the peak of this many samples. */
constexpr int clipPictureBins = 58;
constexpr int samplesPerClipPictureBin = 2000;

/** The panel's accent colour, of the read-outs and the artwork's highlights. */
const juce::Colour accentColour{0xff21ca8e};

/** The decibel scale of the meter and the clip picture: -36..+3 dB, skewed towards the top. */
constexpr float levelScaleBottomDb = -36.0f;
constexpr float levelScaleTopDb = 3.0f;
constexpr float levelScaleSkew = 1.5f;

inline juce::NormalisableRange<float> levelScale()
{
    return juce::NormalisableRange<float>(levelScaleBottomDb, levelScaleTopDb, 0.0f, levelScaleSkew);
}

/** Position of a level on that scale, 0 at the bottom to 1 at the top. */
inline float levelPosition(float decibels)
{
    return std::pow(
        juce::jlimit(0.0f, 1.0f, (decibels - levelScaleBottomDb) / (levelScaleTopDb - levelScaleBottomDb)),
        levelScaleSkew);
}

} // namespace main_panel_layout
