#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MainUI.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"
#include "ZorozirParameters.h"

using testing_support::pumpMessages;

namespace
{
/** What a host sees of one parameter's gestures: counts, and whether they ever nested wrongly. */
struct GestureObserver : juce::AudioProcessorParameter::Listener
{
    explicit GestureObserver(juce::AudioProcessorParameter& p)
        : parameter(p)
    {
        parameter.addListener(this);
    }
    ~GestureObserver() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override
    {
        (starting ? begins : ends)++;
        open += starting ? 1 : -1;
        if (open < 0 || open > 1)
            badlyNested = true;
    }

    juce::AudioProcessorParameter& parameter;
    std::atomic<int> begins{0}, ends{0}, open{0};
    std::atomic<bool> badlyNested{false};
};

/** Mouse input as the window system delivers it: through the window's peer, in its coordinates. */
void sendMouse(juce::ComponentPeer& peer, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          juce::Time::currentTimeMillis());
    pumpMessages(2);
}
} // namespace

// A user drags a knob while the host's automation writes the same parameter from its own thread:
// every gesture the host is told of begins once and ends once.
TEST(KnobGestures, DragsWhileTheHostAutomatesStayPaired)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display (run under xvfb-run)";

    OstrelZorozirAudioProcessor processor;
    auto& gain = processor.state.getParameter(zorozir_parameters::gain.id);
    GestureObserver host(gain);

    MainUI panel(processor);
    panel.setTopLeftPosition(0, 0);
    panel.setVisible(true);
    panel.addToDesktop(0);
    auto* peer = panel.getPeer();
    ASSERT_NE(peer, nullptr);
    pumpMessages(50);

    std::atomic<bool> automating{true};
    std::thread automation(
        [&]
        {
            juce::Random random(3);
            while (automating)
                gain.setValue(random.nextFloat());
        });

    const auto centre = panel.gainKnob.getBounds().getCentre().toFloat();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    constexpr int drags = 30;
    for (int drag = 0; drag < drags; ++drag)
    {
        sendMouse(*peer, centre, {});
        sendMouse(*peer, centre, left);
        for (int step = 1; step <= 5; ++step)
            sendMouse(*peer, centre.translated(0.0f, (float) (drag % 2 == 0 ? -4 * step : 4 * step)), left);
        sendMouse(*peer, centre, {});
    }

    automating = false;
    automation.join();
    pumpMessages(20);
    panel.removeFromDesktop();

    // Every drag made a gesture. The window is real, so an event of the X server (another test's
    // window appearing under the pointer) may end a drag early and split it in two; either way,
    // each begin has exactly one end.
    EXPECT_GE(host.begins.load(), drags);
    EXPECT_EQ(host.ends.load(), host.begins.load());
    EXPECT_EQ(host.open.load(), 0);
    EXPECT_FALSE(host.badlyNested.load());
}
