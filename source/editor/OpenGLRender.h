#pragma once

#include <atomic>

#include <juce_opengl/juce_opengl.h>

/** Makes the editor paint through OpenGL: attaches a context to the editor's top-level component,
    asks for OpenGL 3.2, checks the version obtained on the first paint, and falls back to the
    window's normal renderer when it is older or no context exists. On a display without GLX
    (a headless machine, many remote desktops) nothing is attached at all. */
class OpenGLRender : public juce::Timer
{
public:
    OpenGLRender();
    ~OpenGLRender() override;

    void attachTo(juce::Component& editorToServe);
    /** Detaches the context and gives the window back its last rendering engine. */
    void detach();

    /** Called whenever the editor paints; checks once, while a GL context is current. */
    void checkVersion();
    /** What a context reported: a version string (null when there is none) and its numbers. */
    void reportVersion(const char* versionString, int major, int minor);

    static bool isTooOld(const char* versionString, int major, int minor);
    /** Whether the display offers GLX with a configuration the context can use; asked once. */
    static bool displayOffersOpenGL();
    /** The version string the check saw, for logs; empty before the check. */
    juce::String getReportedVersion() const;
    /** Whether the context is attached to the window (it becomes live once the window shows). */
    bool isAttached() const { return openGLContext.getTargetComponent() != nullptr; }

    void timerCallback() override;

private:
    void selectLastRenderingEngine();

    // Written on JUCE's GL thread while it holds the message-manager lock, read by the timer.
    std::atomic<bool> checkVersionPending{true};
    std::atomic<bool> openGLTooOld{false};
    juce::OpenGLContext openGLContext;
    juce::Component* topLevelComponent = nullptr;
    juce::Component* editor = nullptr;
    juce::CriticalSection reportLock;
    juce::String reportedVersion;
};
