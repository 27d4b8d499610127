/*
 * Reads an envelope from an XML element, writes it back to one, and can draw it into a table of
 * points. The element holds scalar settings as attributes and the stages as four comma-separated
 * lists. Applying an element replaces the stages, derives the sustain and loop flags from the
 * mode, tells the listeners and then redraws the table if rendering is switched on.
 */
#include "EnvelopeStages.h"

#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

namespace
{
// Empty text gives an empty list, so a missing attribute leaves its stage list empty.
juce::StringArray splitList(const juce::String& text)
{
    juce::StringArray items;
    items.addTokens(text, ",", "");
    return items;
}

juce::String joinFloats(const juce::Array<float>& values)
{
    juce::StringArray items;
    for (auto v : values)
        items.add(juce::String(v));
    return items.joinIntoString(",");
}
} // namespace

EnvelopeStages::EnvelopeStages(juce::String envelopeName, int numTablePoints)
    : name(std::move(envelopeName))
    , tableSize(juce::jlimit(0, maximumTableSize, numTablePoints))
{
}

void EnvelopeStages::applyElement(const juce::XmlElement& element)
{
    times.clearQuick();
    amps.clearQuick();
    curveTypes.clearQuick();
    curves.clearQuick();

    auto integer = [&element](const char* attribute) { return intAttribute(element, attribute); };
    loopStart = integer("LoopStart");
    loopEnd = integer("LoopEnd");
    sustainOn = element.getBoolAttribute("SustainOn", false);
    polarity = integer("Polarity");
    mode = integer("Mode");
    grid = integer("Grid");
    trigger = integer("Trigger");
    // An element without this attribute leaves the present preset name in place.
    if (element.hasAttribute("PresetName"))
        presetName = element.getStringAttribute("PresetName");
    source = integer("Source");

    for (const auto& item : splitList(element.getStringAttribute("times")))
        times.add((float) readDouble(item));
    for (const auto& item : splitList(element.getStringAttribute("amps")))
        amps.add((float) readDouble(item));
    for (const auto& item : splitList(element.getStringAttribute("curves")))
        curves.add((float) readDouble(item));
    for (const auto& item : splitList(element.getStringAttribute("curveTypes")))
        curveTypes.add(readInt(item));

    // A known mode overrides the SustainOn attribute read above: 0 is neither, 1 sustain, 2
    // sustain and loop, 3 loop without sustain. With another mode, SustainOn stands and the loop
    // flags keep their earlier values.
    if (mode >= 0 && mode <= 3)
    {
        sustainOn = mode == 1 || mode == 2;
        loopOn = mode == 2 || mode == 3;
        loopWithoutSustain = mode == 3;
    }

    walkLastFirst(listeners, [this](Listener& l) { l.envelopeChanged(name); });

    if (renderTable)
        renderTableNow();
}

std::unique_ptr<juce::XmlElement> EnvelopeStages::createElement() const
{
    // The two loop flags are not written, because applyElement derives them from Mode.
    auto element = std::make_unique<juce::XmlElement>(name);
    element->setAttribute("LoopStart", loopStart);
    element->setAttribute("LoopEnd", loopEnd);
    element->setAttribute("SustainOn", sustainOn ? "1" : "0");
    element->setAttribute("Polarity", polarity);
    element->setAttribute("Mode", mode);
    element->setAttribute("Grid", grid);
    element->setAttribute("Trigger", trigger);
    element->setAttribute("PresetName", presetName);
    element->setAttribute("times", joinFloats(times));
    element->setAttribute("amps", joinFloats(amps));
    juce::StringArray types;
    for (auto type : curveTypes)
        types.add(juce::String(type));
    element->setAttribute("curveTypes", types.joinIntoString(","));
    element->setAttribute("curves", joinFloats(curves));
    element->setAttribute("Source", source);
    return element;
}

void EnvelopeStages::renderTableNow()
{
    table.clearQuick();
    const auto N = tableSize;
    // A segment needs its start and end point; without two of each there is nothing to draw.
    if (N < 1 || times.size() < 2 || amps.size() < 2 || curves.isEmpty())
        return;

    int segment = 0;
    float start = amps[0];
    float change = amps[1] - amps[0];
    // Times are fractions of the table: 0.25 with 1000 points gives a length of 250. The minimum
    // of 1 keeps the division by length below valid when two times coincide.
    float length = juce::jmax(times[1] * (float) N, 1.0f);
    float curve = curves[0];
    float k = 0.0f;

    for (int point = 0; point < N; ++point)
    {
        // c is the share of the change reached halfway through the segment: curve 0.5 gives a
        // straight line, curve 0.2 gives c = 0.8. The limits keep c off 0, where 1 / c fails, and
        // off 1, where the first point would be 0 / 0.
        const float c = juce::jlimit(0.005f, 0.999f, 1.0f - curve);
        const float x = k / length;
        table.add(start + change * x / ((x - 1.0f) * (1.0f - 1.0f / c) + x));
        k += 1.0f;

        const auto next = segment + 1;
        // A segment starts only if its end point exists in both times and amps.
        if (k >= length && next < times.size() - 1 && next + 1 < amps.size())
        {
            segment = next;
            start = amps[segment];
            change = amps[segment + 1] - amps[segment];
            length = juce::jmax((times[segment + 1] - times[segment]) * (float) N, 1.0f);
            // With fewer curves than segments, the last curve serves the rest.
            curve = curves[juce::jmin(segment, curves.size() - 1)];
            k = 0.0f;
        }
    }
}

} // namespace ostrel
