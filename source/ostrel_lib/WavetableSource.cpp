/*
 * Holds a table of floats taken either from base64 in a document or from a file of raw floats.
 * applyDocument chooses by embedded, and both ways lead to setTableData and then
 * sendChangeMessage, so listeners are called once the new table is in place. A path from a
 * document has to pass resolveInside before loadFromFile gets it. Input that fails a check leaves
 * the old table standing.
 */
#include "WavetableSource.h"

#include "BoundedBase64.h"
#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

WavetableSource::WavetableSource(juce::String sourceName, bool isEmbedded, bool isExpansionContent)
    : name(std::move(sourceName))
    , embedded(isEmbedded)
    , fromExpansion(isExpansionContent)
{
}

void WavetableSource::sendChangeMessage()
{
    walkLastFirst(listeners, [this](Listener& l) { l.wavetableChanged(*this); });
}

void WavetableSource::setTableData(const float* data, int numValues)
{
    size = juce::jlimit(0, maximumValues, numValues);
    // At least one zeroed value is allocated, so getValues() has memory behind it even for an
    // empty table. The old block goes first, so data must not point into it.
    values.allocate((size_t) juce::jmax(1, size), true);
    if (size > 0)
        std::memcpy(values.get(), data, (size_t) size * sizeof(float));
}

void WavetableSource::loadFromFile(const juce::File& file, bool)
{
    if (!file.existsAsFile() || file.getSize() > (juce::int64) maximumValues * (juce::int64) sizeof(float))
        return;

    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return;

    // Bytes that do not fill a float are dropped: 10 bytes give 2 values.
    setTableData(static_cast<const float*>(bytes.getData()), (int) (bytes.getSize() / sizeof(float)));
    sendChangeMessage();
}

std::unique_ptr<juce::XmlElement> WavetableSource::createElement() const
{
    if (!embedded)
        return nullptr;

    auto element = std::make_unique<juce::XmlElement>(name);
    element->setAttribute("size", size);
    element->setAttribute("name", displayName);
    element->setAttribute("wavetable",
                          juce::MemoryBlock(values.get(), (size_t) size * sizeof(float)).toBase64Encoding());
    return element;
}

juce::File WavetableSource::resolveInside(const juce::File& folder, const juce::String& documentPath)
{
    const auto path = documentPath.replaceCharacter('\\', '/');
    if (path.isEmpty() || juce::File::isAbsolutePath(path) || path.startsWithChar('~') ||
        (path.length() > 1 && path[1] == ':'))
        return {};

    const auto file = folder.getChildFile(path);
    // getChildFile resolves "..", so "a/../../x" ends up outside the folder and is refused here;
    // "." is the folder itself, not its child.
    return file.isAChildOf(folder) ? file : juce::File();
}

void WavetableSource::applyDocument(const juce::XmlElement& document, const juce::File& dataFolder,
                                    bool useExpansionsFolder)
{
    if (embedded)
    {
        auto* element = document.getChildByName(name);
        juce::MemoryBlock bytes;
        if (element == nullptr || !decodeBase64Bounded(element->getStringAttribute("wavetable"), bytes))
            return;

        displayName = element->getStringAttribute("name");
        const auto wholeFloats = (int) juce::jmin((size_t) maximumValues, bytes.getSize() / sizeof(float));
        const auto declared = intAttribute(*element, "size");
        // The declared size can only shorten the table: with 10 bytes decoded, wholeFloats is 2,
        // so a size of 5 gives 2 and -1 gives 0.
        setTableData(static_cast<const float*>(bytes.getData()), juce::jlimit(0, wholeFloats, declared));
        sendChangeMessage();
        return;
    }

    const auto path = document.getStringAttribute(name);
    const auto folder = dataFolder.getChildFile(fromExpansion || useExpansionsFolder ? "Expansions" : "LFOs");
    const auto file = resolveInside(folder, path);
    if (file == juce::File())
    {
        fileWasRejected(path);
        return;
    }

    relativePath = path.replaceCharacter('\\', '/');
    loadFromFile(file, fromExpansion);
}

} // namespace ostrel
