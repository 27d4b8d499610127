#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ArvoAudioProcessor.h"

namespace ostrel
{

/** Editor base that shows one content component, designed at a fixed base size, at any scale
    from a quarter to the full size. The window keeps the base aspect ratio; the content is
    scaled by one affine transform instead of being laid out again; a resize corner drags the
    size; the size is remembered in the processor and in "GUISize.txt" in the maker's folder (on
    Linux the user's, ~/.config/<maker>, made when first needed). */
class ArvoAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::ComponentBoundsConstrainer
{
public:
    explicit ArvoAudioProcessorEditor(ArvoAudioProcessor& processorToEdit);
    ~ArvoAudioProcessorEditor() override;

    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void resized() override;
    void applyBoundsToComponent(juce::Component& component, juce::Rectangle<int> bounds) override;
    void resizeEnd() override;

    juce::File getSizeFile() const;
    /** The first window's scale when no size was kept: the largest of 1, 0.75 and 0.5 at which a
        content of width x height fits within 90 % of the display's user area. */
    static double firstScaleFor(juce::Rectangle<int> userArea, int width, int height);
    double getScale() const { return scale; }
    juce::ResizableCornerComponent* getResizeCorner() const { return resizeCorner.get(); }

protected:
    /** Installs the content (the editor owns it), adds the resize corner, takes the content's
        size as the base size and chooses the initial size: the processor's stored size, else the
        size file, else the largest size that suits the screen. */
    void installContent(std::unique_ptr<juce::Component> newContent, const juce::String& componentID);

    bool storeScale = false;
    std::unique_ptr<juce::Component> content;
    ArvoAudioProcessor& processor;
    int baseWidth = 400;
    int baseHeight = 200;
    double scale = 0.5;
    bool resetToHalfSize = false;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

private:
    void applyScale();
    juce::Rectangle<int> initialSize();
    void writeSizeFile() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ArvoAudioProcessorEditor)
};

} // namespace ostrel
