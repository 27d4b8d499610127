#include "RenderPicture.h"

#include <mutex>

#include "MainPanelLayout.h"
#include "ReportText.h"

namespace render_picture
{
namespace
{
const juce::Colour outputColour = main_panel_layout::accentColour;
const juce::Colour textColour = juce::Colours::lightgrey;
const juce::Colour gridColour = juce::Colours::grey.withAlpha(0.35f);

/** A vertical scale: a value's y within the panel, clamped to it. */
struct Scale
{
    juce::Rectangle<int> panel;
    double bottom, top;

    float y(double value) const
    {
        const auto clamped = std::isfinite(value) ? juce::jlimit(bottom, top, value) : bottom;
        return (float) panel.getBottom() -
               (float) ((clamped - bottom) / (top - bottom)) * (float) panel.getHeight();
    }
};

double decibels(float linear)
{
    return linear > 0.0f ? 20.0 * std::log10((double) linear) : ProgrammeLoudness::none;
}

juce::String clock(double seconds)
{
    const auto whole = (int) std::round(seconds);
    return juce::String(whole / 60) + ":" + juce::String(whole % 60).paddedLeft('0', 2);
}

void drawText(juce::Graphics& g, const juce::String& text, int x, int y, int w, float size,
              juce::Colour colour, juce::Justification justification = juce::Justification::centredLeft,
              bool bold = false)
{
    g.setColour(colour);
    g.setFont(juce::Font(size, bold ? juce::Font::bold : juce::Font::plain));
    g.drawText(text, x, y, w, (int) size + 6, justification, false);
}

void drawPanel(juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title)
{
    g.setColour(panelBackground);
    g.fillRect(panel);
    drawText(g, title, panel.getX(), panel.getY() - 28, panel.getWidth(), 19.0f, textColour,
             juce::Justification::centredLeft, true);
}

/** Level lines across the panel, labelled at the left. */
void drawLevelGrid(juce::Graphics& g, const Scale& scale, double step, const char* unit)
{
    for (auto value = std::ceil(scale.bottom / step) * step; value <= scale.top + 1e-9; value += step)
    {
        const auto y = scale.y(value);
        g.setColour(gridColour);
        g.drawHorizontalLine((int) y, (float) scale.panel.getX(), (float) scale.panel.getRight());
        drawText(
            g, juce::String((int) std::round(value)) + (value == scale.top ? juce::String(" ") + unit : ""),
            0, (int) y - 11, scale.panel.getX() - 6, 14.0f, textColour, juce::Justification::centredRight);
    }
}

/** Time ticks under a panel, about every tenth of the width, at round seconds. */
void drawTimeAxis(juce::Graphics& g, juce::Rectangle<int> panel, double seconds)
{
    if (seconds <= 0.0)
        return;
    double step = 1.0;
    for (const auto candidate :
         {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0})
        if (seconds / candidate <= 10.0)
        {
            step = candidate;
            break;
        }
    for (double t = 0.0; t <= seconds + 1e-9; t += step)
    {
        const auto x = panel.getX() + (float) (t / seconds) * (float) panel.getWidth();
        g.setColour(gridColour);
        g.drawVerticalLine((int) x, (float) panel.getY(), (float) panel.getBottom());
        drawText(g, clock(t), (int) x - 40, panel.getBottom() + 2, 80, 13.0f, textColour,
                 juce::Justification::centred);
    }
}

/** A filled envelope from the bottom of the panel up to each column's level. */
void fillEnvelope(juce::Graphics& g, const std::vector<float>& peaks, const Scale& scale, juce::Colour colour)
{
    if (peaks.empty())
        return;
    const auto columnWidth = (float) scale.panel.getWidth() / (float) peaks.size();
    g.setColour(colour);
    for (size_t i = 0; i < peaks.size(); ++i)
    {
        const auto top = scale.y(decibels(peaks[i]));
        g.fillRect(juce::Rectangle<float>(scale.panel.getX() + (float) i * columnWidth, top,
                                          juce::jmax(1.0f, columnWidth),
                                          (float) scale.panel.getBottom() - top));
    }
}

/** A line through the readings, broken where they are silent. */
void strokeSeries(juce::Graphics& g, const std::vector<float>& series, double totalSteps, const Scale& scale,
                  juce::Colour colour)
{
    juce::Path path;
    bool drawing = false;
    for (size_t i = 0; i < series.size(); ++i)
    {
        if (!std::isfinite(series[i]) || series[i] < scale.bottom)
        {
            drawing = false;
            continue;
        }
        const auto x =
            scale.panel.getX() + (float) ((double) (i + 1) / totalSteps) * (float) scale.panel.getWidth();
        const auto y = scale.y(series[i]);
        if (drawing)
            path.lineTo(x, y);
        else
            path.startNewSubPath(x, y);
        drawing = true;
    }
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(2.0f));
}

void dashedLevel(juce::Graphics& g, const Scale& scale, double value, juce::Colour colour,
                 const juce::String& label, bool labelBelow = false, bool labelLeft = false)
{
    if (!std::isfinite(value))
        return;
    const auto y = scale.y(value);
    const float dashes[] = {10.0f, 6.0f};
    g.setColour(colour);
    g.drawDashedLine(juce::Line<float>((float) scale.panel.getX(), y, (float) scale.panel.getRight(), y),
                     dashes, 2, 2.0f);
    drawText(g, label, labelLeft ? scale.panel.getX() + 8 : scale.panel.getRight() - 420,
             (int) y + (labelBelow ? 3 : -22), 412, 15.0f, colour,
             labelLeft ? juce::Justification::centredLeft : juce::Justification::centredRight);
}

void legend(juce::Graphics& g, juce::Rectangle<int> panel,
            std::initializer_list<std::pair<juce::String, juce::Colour>> keys)
{
    auto x = panel.getRight() - 420;
    for (const auto& [name, colour] : keys)
    {
        g.setColour(colour);
        g.fillRect(x, panel.getY() - 22, 14, 14);
        drawText(g, name, x + 20, panel.getY() - 26, 120, 15.0f, textColour);
        x += 140;
    }
}

void drawHeader(juce::Graphics& g, const FileReport& report, double seconds)
{
    const auto& render = report.render;
    drawText(g, "Ostrel Zorozir render: " + report.inputName, 30, 16, width - 60, 30.0f, outputColour,
             juce::Justification::centredLeft, true);
    drawText(g,
             report.settings.description + "     " + juce::String(report.channels) + " ch, " +
                 juce::String(report.sampleRate, 0) + " Hz, " + clock(seconds) + " (" +
                 juce::String(seconds, 2) + " s)",
             30, 56, width - 60, 18.0f, textColour);
    juce::String figures;
    figures << "Integrated loudness: input " << report_text::level(render.input.integratedLufs, "LUFS")
            << ", output " << report_text::level(render.output.integratedLufs, "LUFS")
            << "      True peak: input " << report_text::level(render.input.truePeakDbtp, "dBTP")
            << ", output " << report_text::level(render.output.truePeakDbtp, "dBTP")
            << "      Clipped: " << juce::String(render.clippedShare * 100.0, 2) << " % of samples";
    if (report.maxTruePeakDbtp) // the outcome is not settled while the picture is drawn
        figures << "      Output "
                << TruePeakLimit{*report.maxTruePeakDbtp, render.output.truePeakDbtp}.verdict();
    drawText(g, figures, 30, 84, width - 60, 18.0f, juce::Colours::white);
}
} // namespace

juce::Image draw(const FileReport& report, const RenderTimeline& timeline)
{
    // JUCE's typeface and glyph caches are shared by every thread and break when two threads
    // draw text at once (a batch renders several files together), so pictures are drawn in turn.
    static std::mutex drawing;
    const std::lock_guard<std::mutex> oneAtATime(drawing);

    juce::Image picture(juce::Image::RGB, width, height, true);
    juce::Graphics g(picture);
    g.fillAll(background);
    const auto seconds =
        timeline.sampleRate() > 0.0 ? (double) timeline.frames() / timeline.sampleRate() : 0.0;
    drawHeader(g, report, seconds);

    // Peaks: the scale reaches above the loudest input peak, so the overs show.
    const auto inputPeakDb = report.render.input.samplePeakDbfs;
    const auto top =
        std::isfinite(inputPeakDb) ? juce::jmax(3.0, std::ceil((inputPeakDb + 1.0) / 3.0) * 3.0) : 3.0;
    const Scale peaks{peakPanel, -36.0, top};
    drawPanel(g, peakPanel, "Peak level over time (dBFS)");
    drawLevelGrid(g, peaks, 6.0, "dB");
    drawTimeAxis(g, peakPanel, seconds);
    fillEnvelope(g, timeline.inputPeak, peaks, inputColour.withAlpha(0.55f));
    fillEnvelope(g, timeline.outputPeak, peaks, outputColour.withAlpha(0.85f));
    dashedLevel(g, peaks, 0.0, juce::Colours::white.withAlpha(0.7f), "0 dBFS", false, true);
    dashedLevel(g, peaks, report.settings.thresholdDb, juce::Colours::orange,
                "threshold " + juce::String(report.settings.thresholdDb, 1) + " dB");
    legend(g, peakPanel,
           {{"input", inputColour}, {"output", outputColour}, {"threshold", juce::Colours::orange}});

    // Short-term loudness: 30 LU below the loudest reading.
    const auto loudest =
        juce::jmax(report.render.input.maxShortTermLufs, report.render.output.maxShortTermLufs);
    const auto loudnessTop = std::isfinite(loudest) ? std::ceil((loudest + 3.0) / 6.0) * 6.0 : 0.0;
    const Scale loudness{loudnessPanel, loudnessTop - 30.0, loudnessTop};
    drawPanel(g, loudnessPanel, "Short-term loudness (LUFS, 3 s windows)");
    drawLevelGrid(g, loudness, 6.0, "LUFS");
    drawTimeAxis(g, loudnessPanel, seconds);
    const auto steps = juce::jmax(1.0, seconds * 10.0);
    strokeSeries(g, timeline.inputShortTerm, steps, loudness, inputColour);
    strokeSeries(g, timeline.outputShortTerm, steps, loudness, outputColour);
    // The louder value is labelled above its line and the quieter below, so the labels never meet.
    const auto outputLouder = !(report.render.output.integratedLufs < report.render.input.integratedLufs);
    dashedLevel(g, loudness, report.render.input.integratedLufs, inputColour,
                "input integrated " + report_text::level(report.render.input.integratedLufs, "LUFS"),
                outputLouder);
    dashedLevel(g, loudness, report.render.output.integratedLufs, outputColour,
                "output integrated " + report_text::level(report.render.output.integratedLufs, "LUFS"),
                !outputLouder);
    legend(g, loudnessPanel, {{"input", inputColour}, {"output", outputColour}});

    // The share of samples clipped in each second, on a scale of at least 1 %.
    float mostClipped = 0.01f;
    for (size_t i = 0; i < timeline.clippedPerSecond.size(); ++i)
        if (timeline.samplesPerSecond[i] > 0.0f)
            mostClipped =
                juce::jmax(mostClipped, timeline.clippedPerSecond[i] / timeline.samplesPerSecond[i]);
    drawPanel(g, clippedPanel,
              "Samples clipped per second (up to " + juce::String(mostClipped * 100.0f, 1) +
                  " % at the top)");
    drawTimeAxis(g, clippedPanel, seconds);
    const auto secondWidth = seconds > 0.0 ? (float) clippedPanel.getWidth() / (float) seconds : 0.0f;
    g.setColour(clippedColour);
    for (size_t i = 0; i < timeline.clippedPerSecond.size(); ++i)
    {
        if (timeline.samplesPerSecond[i] <= 0.0f || timeline.clippedPerSecond[i] <= 0.0f)
            continue;
        const auto share = timeline.clippedPerSecond[i] / timeline.samplesPerSecond[i];
        const auto barHeight = juce::jmax(1.0f, share / mostClipped * (float) clippedPanel.getHeight());
        const auto x = clippedPanel.getX() + (float) i * secondWidth;
        g.fillRect(juce::Rectangle<float>(
            x, (float) clippedPanel.getBottom() - barHeight,
            juce::jmax(1.0f, juce::jmin(secondWidth, clippedPanel.getRight() - x) - 1.0f), barHeight));
    }
    return picture;
}

juce::String writePng(const juce::Image& picture, juce::OutputStream& stream)
{
    juce::PNGImageFormat png;
    return png.writeImageToStream(picture, stream) ? juce::String() : juce::String("PNG encoding failed");
}

} // namespace render_picture
