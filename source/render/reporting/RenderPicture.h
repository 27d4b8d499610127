#pragma once

#include <juce_graphics/juce_graphics.h>

#include "FileReport.h"
#include "RenderTimeline.h"

/** The picture of one render (--plot), 1600 x 900 in the plug-in's colours: a header with the
    file, the settings and the report's key figures; the peak envelopes of input and output over
    time with the threshold; the short-term loudness of both with their integrated values; and
    the share of samples clipped in each second. */
namespace render_picture
{

constexpr int width = 1600;
constexpr int height = 900;
/** Columns of the envelopes: the timeline is gathered in this many stretches of the file. */
constexpr int envelopeColumns = 1500;

/** Where the panels lie, for the drawing and for tests that read the picture. */
const juce::Rectangle<int> peakPanel{70, 150, envelopeColumns, 360};
const juce::Rectangle<int> loudnessPanel{70, 560, envelopeColumns, 190};
const juce::Rectangle<int> clippedPanel{70, 790, envelopeColumns, 80};

const juce::Colour background{0xff333333};
const juce::Colour panelBackground{0xff262626};
const juce::Colour inputColour{0xff87ceeb}; // sky blue, as the clip picture's gradient starts
const juce::Colour clippedColour{0xff5cffec};

juce::Image draw(const FileReport& report, const RenderTimeline& timeline);

/** Writes the picture as PNG; empty on success, otherwise why not. */
juce::String writePng(const juce::Image& picture, juce::OutputStream& stream);

} // namespace render_picture
