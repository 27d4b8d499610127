#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** A wavetable or LFO shape of a product: embedded in the state document, or a file under the
    maker's data folder named by a relative path. */
class WavetableSource
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void wavetableChanged(WavetableSource& source) = 0;
    };

    WavetableSource(juce::String sourceName, bool isEmbedded, bool isExpansionContent);
    virtual ~WavetableSource() = default;

    virtual void sendChangeMessage();
    /** Reads the table from a file of raw 32-bit floats; fromExpansionFolder tells where it lay. */
    virtual void loadFromFile(const juce::File& file, bool fromExpansionFolder);
    virtual void fileWasRejected(const juce::String&) {}
    virtual void setTableData(const float* data, int numValues);

    /** Embedded: the document element; null for a file-based source. */
    std::unique_ptr<juce::XmlElement> createElement() const;
    /** Applies a loaded document. A file-based source reads its attribute, which must name a file
        inside its folder (dataFolder/Expansions or dataFolder/LFOs). */
    void applyDocument(const juce::XmlElement& document, const juce::File& dataFolder,
                       bool useExpansionsFolder);

    /** Where a relative path from a document points, or none when it would leave the folder. */
    static juce::File resolveInside(const juce::File& folder, const juce::String& documentPath);

    const float* getValues() const { return values.get(); }
    int getSize() const { return size; }

    const juce::String name;
    const bool embedded;
    const bool fromExpansion;
    juce::String displayName;
    juce::String relativePath;
    juce::Array<Listener*> listeners;

    // Larger tables are not wavetables; such files are not read.
    static constexpr int maximumValues = 1 << 20;

private:
    juce::HeapBlock<float> values;
    int size = 0;
};

} // namespace ostrel
