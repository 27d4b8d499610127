/*
 * Holds a pattern as a list of steps and converts it to and from comma-separated text in an XML
 * element. The version field decides how many items a step takes, in writing as in reading, so it
 * has to be set before either conversion. The lock covers the step list alone; the other settings
 * are read and written without it.
 */
#include "SequencerSteps.h"

#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

void SequencerSteps::addStep(int first, int second, float value, bool flag)
{
    // applyElement calls this while already holding the lock, which works because a JUCE
    // CriticalSection can be entered again by the same thread.
    const juce::ScopedLock scopedLock(lock);
    steps.add(new Step{first, second, value, flag});
}

juce::String SequencerSteps::getStepsAsString() const
{
    const juce::ScopedLock scopedLock(lock);
    juce::StringArray items;
    for (auto* step : steps)
    {
        // With version 2, a step of 3, 7, 0.5 and true becomes "3,7,0.50000,1"; with other
        // versions the last item is left out.
        items.add(juce::String(step->first));
        items.add(juce::String(step->second));
        items.add(juce::String((double) step->value, 5));
        if (version == 2)
            items.add(step->flag ? "1" : "0");
    }
    return items.joinIntoString(",");
}

void SequencerSteps::applyElement(const juce::XmlElement& element)
{
    // An element without a version is read as the three-item format.
    version = intAttribute(element, "Version", 1);

    {
        const juce::ScopedLock scopedLock(lock);
        steps.clear();
        juce::StringArray items;
        items.addTokens(element.getStringAttribute("Seq"), ",", "");
        const auto itemsPerStep = version == 2 ? 4 : 3;
        // Stops at the last complete step: ten items at four per step give two steps, and the
        // remaining two are dropped. Three-item steps get a false flag.
        for (int i = 0; i + itemsPerStep <= items.size(); i += itemsPerStep)
            addStep(readInt(items[i]), readInt(items[i + 1]), (float) readDouble(items[i + 2]),
                    itemsPerStep == 4 && readInt(items[i + 3]) != 0);
    }

    // Each setting is replaced only if its attribute is present, so a sparse element keeps the
    // others as they were.
    if (element.hasAttribute("Speed"))
        speed = doubleAttribute(element, "Speed");
    if (element.hasAttribute("Steps"))
        numSteps = intAttribute(element, "Steps");
    if (element.hasAttribute("ArpMode"))
        arpMode = intAttribute(element, "ArpMode");
    if (element.hasAttribute("Name"))
        name = element.getStringAttribute("Name");
    if (element.hasAttribute("Human"))
        humanise = intAttribute(element, "Human") != 0;

    // Called after the lock is released, so a listener may wait for another thread that needs the
    // steps.
    walkLastFirst(listeners, [](Listener& l) { l.sequencerChanged(); });
}

std::unique_ptr<juce::XmlElement> SequencerSteps::createElement()
{
    // Has to come before the steps are turned into text: a pattern loaded in the three-item format
    // would otherwise be written without flags under a version that promises four items.
    version = 2;
    auto element = std::make_unique<juce::XmlElement>("SeqPreset");
    element->setAttribute("Version", version);
    element->setAttribute("Seq", getStepsAsString());
    element->setAttribute("Speed", speed);
    element->setAttribute("Steps", numSteps);
    element->setAttribute("ArpMode", arpMode);
    element->setAttribute("Name", name);
    element->setAttribute("Human", humanise ? "1" : "0");
    return element;
}

} // namespace ostrel
