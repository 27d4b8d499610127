#pragma once

#include <memory>

#include <lv2/ui/ui.h>

#include "JuceMessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ZorozirLv2Plugin;

/** The clipper's editor as an X11 LV2 UI, embedded in the host's parent window. It reaches the
    processor through instance access (the meters and the clip picture read it directly) and
    speaks to the host through the control ports: a knob the user moves is written with the
    host's write function, and a port the host changes moves the knob. While any UI is open, the
    host's UI thread runs JUCE's messages through the idle interface. */
class ZorozirLv2Ui : private juce::Component,
                     private juce::ComponentListener,
                     private juce::AudioProcessorListener
{
public:
    struct HostFeatures
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        LV2UI_Widget parent = nullptr;
        const LV2UI_Resize* resize = nullptr; // optional
        const LV2UI_Touch* touch = nullptr;   // optional
    };

    ZorozirLv2Ui(ZorozirLv2Plugin& plugin, const HostFeatures& host);
    ~ZorozirLv2Ui() override;

    /** The window the host embeds. */
    LV2UI_Widget getWidget() { return getWindowHandle(); }

    void portEvent(uint32_t portIndex, uint32_t bufferSize, uint32_t format, const void* buffer);
    /** The host resized the parent window. */
    int hostResized(int width, int height);
    /** Runs JUCE's pending messages on the host's UI thread. */
    int idle();

private:
    void paint(juce::Graphics& g) override;
    void resized() override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int parameterIndex) override;

    /** The control input of a processor parameter, or the port count when it has none. */
    uint32_t portOfParameter(int parameterIndex) const;
    void touch(int parameterIndex, bool grabbed);
    void askHostToFitEditor();

    // First: the host's UI thread is JUCE's message thread before any component exists, and
    // stays so until after the last is gone.
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> eventLoop;
    ZorozirLv2Plugin& plugin;
    const HostFeatures host;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool resizingForHost = false;
};
