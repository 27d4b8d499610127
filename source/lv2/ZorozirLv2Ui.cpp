#include "ZorozirLv2Ui.h"

#include "ArvoAudioParameter.h"
#include "Lv2Ports.h"
#include "ZorozirLv2Plugin.h"

ZorozirLv2Ui::ZorozirLv2Ui(ZorozirLv2Plugin& pluginToShow, const HostFeatures& hostFeatures)
    : plugin(pluginToShow)
    , host(hostFeatures)
{
    auto& processor = plugin.getProcessor();
    editor.reset(processor.createEditorIfNeeded());
    jassert(editor != nullptr);

    setOpaque(true);
    setSize(editor->getWidth(), editor->getHeight());
    addAndMakeVisible(*editor);
    addToDesktop(0, host.parent);
    editor->addComponentListener(this);
    processor.addListener(this);
    setVisible(true);
    askHostToFitEditor();
}

ZorozirLv2Ui::~ZorozirLv2Ui()
{
    auto& processor = plugin.getProcessor();
    processor.removeListener(this);
    editor->removeComponentListener(this);
    processor.editorBeingDeleted(editor.get());
    editor.reset();
    removeFromDesktop();
}

void ZorozirLv2Ui::portEvent(uint32_t portIndex, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    if (format != 0 || bufferSize != sizeof(float) || buffer == nullptr ||
        !zorozir_lv2::isParameterPort(portIndex))
        return;

    // The knob follows through the parameter's own update; the processor hears of the value
    // here as well as from the port in the next run, which applies it only if it differs.
    auto& parameter = plugin.getProcessor().state.getParameter(zorozir_lv2::ports[portIndex].symbol);
    parameter.setValue(parameter.normalise(*static_cast<const float*>(buffer)));
}

int ZorozirLv2Ui::hostResized(int width, int height)
{
    const juce::ScopedValueSetter<bool> fromHost(resizingForHost, true);
    setSize(width, height);
    return 0;
}

int ZorozirLv2Ui::idle()
{
    eventLoop->processPendingEvents();
    return 0;
}

void ZorozirLv2Ui::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

namespace
{
/** The largest rectangle of this width-to-height ratio (none: any) at the area's top left. */
juce::Rectangle<int> fitted(juce::Rectangle<int> area, double widthToHeight)
{
    if (widthToHeight <= 0.0 || area.isEmpty())
        return area;
    if (area.getWidth() > area.getHeight() * widthToHeight)
        return area.withWidth(juce::roundToInt(area.getHeight() * widthToHeight));
    return area.withHeight(juce::roundToInt(area.getWidth() / widthToHeight));
}
} // namespace

void ZorozirLv2Ui::resized()
{
    const juce::ScopedValueSetter<bool> fromHost(resizingForHost, true);
    if (editor == nullptr)
        return;
    // The editor scales its panel to a new size only through its own constrainer, as its corner
    // does; plain bounds would leave the panel at its old scale, cut off or in a corner. Given a
    // window of another shape, the panel takes the largest of its own shape that fits in it.
    if (auto* constrainer = dynamic_cast<juce::ComponentBoundsConstrainer*>(editor.get()))
        constrainer->setBoundsForComponent(editor.get(), fitted(getLocalBounds(), constrainer->getFixedAspectRatio()),
                                           false, false, false, false);
    else
        editor->setBoundsConstrained(getLocalBounds());
}

void ZorozirLv2Ui::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (wasResized && !resizingForHost)
        askHostToFitEditor();
}

void ZorozirLv2Ui::askHostToFitEditor()
{
    const auto width = editor->getWidth(), height = editor->getHeight();
    if (host.resize != nullptr && host.resize->ui_resize != nullptr)
        host.resize->ui_resize(host.resize->handle, width, height);
    setSize(width, height);
}

uint32_t ZorozirLv2Ui::portOfParameter(int parameterIndex) const
{
    const auto& parameters = plugin.getProcessor().getParameters();
    if (auto* parameter = dynamic_cast<ostrel::ArvoAudioParameter*>(parameters[parameterIndex]))
        return zorozir_lv2::parameterPortIndex(parameter->parameterID.toRawUTF8());
    return zorozir_lv2::port::count;
}

void ZorozirLv2Ui::audioProcessorParameterChanged(juce::AudioProcessor*, int parameterIndex, float newValue)
{
    // Only the editor's own gestures, which come on this thread, go to the host.
    if (!juce::MessageManager::existsAndIsCurrentThread() || host.write == nullptr)
        return;

    const auto port = portOfParameter(parameterIndex);
    if (port == zorozir_lv2::port::count)
        return;

    auto* parameter =
        static_cast<ostrel::ArvoAudioParameter*>(plugin.getProcessor().getParameters()[parameterIndex]);
    const auto value = parameter->toRanged(newValue);
    host.write(host.controller, port, sizeof(float), 0, &value);
}

void ZorozirLv2Ui::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int parameterIndex)
{
    touch(parameterIndex, true);
}

void ZorozirLv2Ui::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int parameterIndex)
{
    touch(parameterIndex, false);
}

void ZorozirLv2Ui::touch(int parameterIndex, bool grabbed)
{
    const auto port = portOfParameter(parameterIndex);
    if (host.touch != nullptr && host.touch->touch != nullptr && port != zorozir_lv2::port::count &&
        juce::MessageManager::existsAndIsCurrentThread())
        host.touch->touch(host.touch->handle, port, grabbed);
}
