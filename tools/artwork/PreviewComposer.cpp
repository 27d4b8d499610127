/*
 * Builds a still picture of the editor in layers: the background, one frame from each knob strip,
 * the two switches, then sample clip history, meter and read-out on top. The helpers receive the
 * same Graphics in panel coordinates. Those that move the origin or the clip do so inside a saved
 * state, so the next one starts from the panel's corner again. The sample levels and the random
 * seed are fixed, so equal inputs give the same picture.
 */
#include "PreviewComposer.h"

#include "ArtworkStyle.h"

juce::Image PreviewComposer::compose(const juce::Image& background, const juce::Array<juce::Image>& strips,
                                     const juce::Array<int>& frames, const juce::Image& saturateStrip,
                                     const juce::Image& listenStrip) const
{
    using namespace artwork;
    juce::Image preview(juce::Image::RGB, panelWidth, panelHeight, true, juce::SoftwareImageType());
    juce::Graphics g(preview);
    g.drawImageAt(background, 0, 0);
    for (int i = 0; i < strips.size(); ++i)
    {
        // A missing entry in frames reads as 0, JUCE's default for an index out of range, and so
        // shows the minimum. The same index selects the knob position, so there must not be more
        // strips than knobs.
        const auto frame = juce::jlimit(0, knobFrames - 1, frames[i]);
        g.drawImage(strips[i], knobs[i].x, knobTop, knobSize, knobSize, 0, frame * knobSize, knobSize,
                    knobSize);
    }
    // A switch strip holds its off frame at the top and its on frame one switchHeight below, hence
    // the different source offsets here and in the next call.
    g.drawImage(saturateStrip, saturateSwitchArea.getX(), saturateSwitchArea.getY(), switchWidth,
                switchHeight, 0, switchHeight, switchWidth, switchHeight);
    g.drawImage(listenStrip, listenSwitchArea.getX(), listenSwitchArea.getY(), switchWidth, switchHeight, 0,
                0, switchWidth, switchHeight);
    paintClipHistory(g);
    paintMeter(g);
    paintReadout(g);
    return preview;
}

void PreviewComposer::paintClipHistory(juce::Graphics& g) const
{
    using namespace artwork;
    const auto area = visualiserArea.toFloat();
    juce::Graphics::ScopedSaveState state(g);
    // The clip has to come before the origin moves, because visualiserArea is in panel
    // coordinates. It trims the bars, which are laid out past the left and bottom edges.
    g.reduceClipRegion(visualiserArea);
    g.setOrigin(visualiserArea.getPosition());
    const auto w = area.getWidth(), h = area.getHeight();

    juce::Random random(3);
    juce::Path bars, caps;
    constexpr int columns = 58;
    for (int i = 0; i < columns; ++i)
    {
        // The sine and the random drop keep the levels between -21 and -3 dB, inside the limits.
        const auto dB =
            juce::jlimit(-36.0f, 0.0f, -9.0f + 6.0f * std::sin((float) i * 0.4f) - random.nextFloat() * 6.0f);
        const auto p = levelPosition(dB);
        // Bars are built in units of one column by one full height, with 0 at the top, so a bar of
        // height p starts at 1 - p. The 0.9 width leaves a gap between neighbours.
        bars.addRectangle((float) i, 1.0f - p, 0.9f, p);
        caps.addRoundedRectangle((float) i, 1.0f - p, 0.9f, 0.1f, 0.02f, 0.02f);
    }
    // Takes three pairs of source and target points: column 0 goes to x = -32, column 58 to the
    // right edge, and the unit height to h + 5. A column is therefore (w + 32) / 58 pixels wide.
    const auto transform = juce::AffineTransform::fromTargetPoints(
        0.0f, 0.0f, -32.0f, 0.0f, (float) columns, 0.0f, w, 0.0f, 0.0f, 1.0f, -32.0f, h + 5.0f);
    bars.applyTransform(transform);
    caps.applyTransform(transform);
    juce::ColourGradient gradient(juce::Colours::skyblue, 0.1f * w, 0.0f, accent, 0.9f * w, 0.0f, false);
    gradient.addColour(0.5, juce::Colours::seagreen);
    g.setGradientFill(gradient);
    g.fillPath(caps);
    // This changes the gradient in place, so the caps must be filled first to keep their full
    // opacity.
    gradient.multiplyOpacity(0.1f);
    g.setGradientFill(gradient);
    g.fillPath(bars);

    const auto zero = h - h * levelPosition(0.0f);
    const auto threshold = h - h * levelPosition(-4.0f);
    g.setColour(juce::Colours::grey);
    g.drawRect(0.0f, zero, w, 1.0f, 1.0f);
    g.setColour(juce::Colour(0x1a5cffec));
    // Tints the band between the 0 dB line and the sample threshold at -4 dB.
    g.fillRect(0.0f, zero, w, threshold - zero);
}

void PreviewComposer::paintMeter(juce::Graphics& g) const
{
    using namespace artwork;
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(meterArea.getPosition());
    const auto barBottom = (float) meterArea.getHeight() - 16.0f;
    const auto span = barBottom - 8.0f;
    // Position 0 lies at barBottom and position 1 lies 8 pixels from the top. In an area 216 high,
    // barBottom is 200 and span 192, so 0.5 falls at 104.
    const auto y = [&](float p) { return barBottom - p * span; };

    g.setColour(juce::Colours::lightgrey);
    g.setFont(12.0f);
    const float ticks[] = {3, 0, -3, -6, -9, -12, -18, -24, -36};
    for (auto v : ticks)
    {
        const auto ty = y(levelPosition(v));
        g.drawText(juce::String((int) v), juce::Rectangle<int>(4, juce::roundToInt(ty) - 8, 32, 16),
                   juce::Justification::centredRight, true);
        g.drawRect(juce::Rectangle<float>(40.0f, ty, 5.0f, 2.0f), 4.0f);
    }
    // The gradient is tied to the meter's height, not to a bar's, so both bars show the same
    // colour at the same level.
    juce::ColourGradient bar(juce::Colour(0xff78ca64), 0.0f, 0.1f * barBottom, accent, 0.0f, 0.8f * barBottom,
                             false);
    bar.addColour(0.4, juce::Colour(0xff78ca64));
    g.setGradientFill(bar);
    const auto left = levelPosition(-5.0f), right = levelPosition(-7.0f);
    // Starting at y(left) with a height of left * span makes the bar end exactly at barBottom.
    g.fillRect(50.0f, y(left), 6.0f, left * span);
    g.fillRect(58.0f, y(right), 6.0f, right * span);
    g.setColour(juce::Colours::grey);
    g.fillRect(50.0f, y(levelPosition(-2.0f)), 6.0f, 2.0f);
    g.fillRect(58.0f, y(levelPosition(-3.0f)), 6.0f, 2.0f);
}

void PreviewComposer::paintReadout(juce::Graphics& g) const
{
    using namespace artwork;
    g.setColour(accent);
    g.setFont(juce::Font(24.0f, juce::Font::bold));
    g.drawText("-11.37", juce::Rectangle<int>(968, 418, 100, 60), juce::Justification::centred);
    g.drawText("LUFS", juce::Rectangle<int>(968, 458, 100, 50), juce::Justification::centred);
}
