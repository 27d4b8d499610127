#include "ArvoAudioProcessorEditor.h"

#include "NumberText.h"
#include "PlatformFolders.h"

namespace ostrel
{

ArvoAudioProcessorEditor::ArvoAudioProcessorEditor(ArvoAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor(processorToEdit)
    , processor(processorToEdit)
{
}

ArvoAudioProcessorEditor::~ArvoAudioProcessorEditor()
{
    resizeCorner.reset();
    content.reset();
}

juce::File ArvoAudioProcessorEditor::getSizeFile() const
{
    const auto folder = platform_folders::editorSize(juce::File(processor.state.dataFolder));
    return folder.getChildFile("GUISize.txt");
}

double ArvoAudioProcessorEditor::firstScaleFor(juce::Rectangle<int> userArea, int width, int height)
{
    for (auto candidate : {1.0, 0.75})
        if (width * candidate <= userArea.getWidth() * 0.9 &&
            height * candidate <= userArea.getHeight() * 0.9)
            return candidate;
    return 0.5;
}

void ArvoAudioProcessorEditor::installContent(std::unique_ptr<juce::Component> newContent,
                                              const juce::String& componentID)
{
    content = std::move(newContent);
    addAndMakeVisible(*content);
    content->setComponentID(componentID);

    resizeCorner = std::make_unique<juce::ResizableCornerComponent>(this, this);
    addAndMakeVisible(*resizeCorner);
    resizeCorner->addMouseListener(this, false);
    resizeCorner->setOpaque(false);

    baseWidth = juce::jmax(1, content->getWidth());
    baseHeight = juce::jmax(1, content->getHeight());
    storeScale = true;
    setFixedAspectRatio((double) ((float) baseWidth / (float) baseHeight));
    resetToHalfSize = true;
    setSizeLimits(baseWidth / 4, baseHeight / 4, baseWidth, baseHeight);

    const auto size = initialSize();
    processor.state.properties.set(UI_SCALE_RATIO, scale);
    content->setTransform(juce::AffineTransform::scale((float) scale));
    setSize(size.getWidth(), size.getHeight());
}

juce::Rectangle<int> ArvoAudioProcessorEditor::initialSize()
{
    const auto minimumWidth = baseWidth / 4;

    // A size kept by this plug-in instance, or restored by the host with its state. A host
    // session may carry any numbers; they are kept within the corner's limits.
    if (const auto storedWidth = processor.uiWidth.load(); storedWidth > 0)
    {
        const auto width = juce::jlimit(minimumWidth, baseWidth, storedWidth);
        auto height = processor.uiHeight.load();
        if (width != storedWidth || height < baseHeight / 4 || height > baseHeight)
            height = juce::roundToInt((float) width * (float) baseHeight / (float) baseWidth);
        scale = (double) ((float) width / (float) baseWidth);
        return {width, height};
    }

    if (auto sizeFile = juce::XmlDocument::parse(getSizeFile()))
    {
        if (storeScale)
        {
            // A scale that does not parse, is not positive or not finite gives the default;
            // any other is kept within the corner's limits.
            const auto stored = doubleAttribute(*sizeFile, "scale", 0.5);
            scale = (stored > 0.0 && std::isfinite(stored)) ? juce::jlimit(0.25, 1.0, stored) : 0.5;
            return {(int) (baseWidth * scale), (int) (baseHeight * scale)};
        }

        const auto width = juce::jlimit(minimumWidth, baseWidth, intAttribute(*sizeFile, "width", baseWidth));
        const auto height =
            juce::jlimit(baseHeight / 4, baseHeight, intAttribute(*sizeFile, "height", baseHeight));
        scale = (double) ((float) width / (float) baseWidth);
        return {width, height};
    }

    // Nothing saved: as large as reads well on the screen (the user area of the primary display).
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    scale = display != nullptr ? firstScaleFor(display->userArea, baseWidth, baseHeight) : 0.5;
    return {(int) (baseWidth * scale), (int) (baseHeight * scale)};
}

void ArvoAudioProcessorEditor::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (resizeCorner == nullptr || e.eventComponent != resizeCorner.get())
        return;

    const auto width = resetToHalfSize ? baseWidth / 2 : baseWidth;
    const auto height = resetToHalfSize ? baseHeight / 2 : baseHeight;
    applyBoundsToComponent(*this, {0, 0, width, height});
    resizeEnd();
}

void ArvoAudioProcessorEditor::resized()
{
    if (content != nullptr)
        content->setBounds(0, 0, baseWidth, baseHeight);
    if (resizeCorner != nullptr)
        resizeCorner->setBounds(getWidth() - 20, getHeight() - 20, 20, 20);
}

void ArvoAudioProcessorEditor::applyBoundsToComponent(juce::Component&, juce::Rectangle<int> bounds)
{
    setBounds(bounds);
    scale = (double) ((float) bounds.getWidth() / (float) baseWidth);
    processor.state.properties.set(UI_SCALE_RATIO, scale);
    applyScale();
}

void ArvoAudioProcessorEditor::applyScale()
{
    if (content != nullptr)
        content->setTransform(juce::AffineTransform::scale((float) scale));
}

void ArvoAudioProcessorEditor::resizeEnd()
{
    processor.uiWidth = getWidth();
    processor.uiHeight = getHeight();
    writeSizeFile();
}

void ArvoAudioProcessorEditor::writeSizeFile() const
{
    juce::XmlElement sizeElement("GUISize");
    if (storeScale)
    {
        sizeElement.setAttribute("scale", scale);
    }
    else
    {
        sizeElement.setAttribute("width", getWidth());
        sizeElement.setAttribute("height", getHeight());
    }

    // The folder is made on the first resize. Written to a temporary file beside it, which then
    // replaces it; a folder that cannot be made or written leaves the size to the processor.
    const auto sizeFile = getSizeFile();
    if (sizeFile.getParentDirectory().createDirectory().wasOk())
        sizeElement.writeTo(sizeFile);
}

} // namespace ostrel
