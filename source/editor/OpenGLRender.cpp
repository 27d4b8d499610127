#include "OpenGLRender.h"

#include "OpenGLSupport.h"

OpenGLRender::OpenGLRender()
{
    startTimer(100);
}

OpenGLRender::~OpenGLRender()
{
    stopTimer();
    openGLContext.detach();
}

bool OpenGLRender::displayOffersOpenGL()
{
    // The display does not change while the process runs.
    static const bool offered = []
    {
        const juce::OpenGLPixelFormat format; // what the context asks for
        return displayOffersOpenGLConfiguration(format.redBits, format.alphaBits, format.depthBufferBits,
                                             format.stencilBufferBits);
    }();
    return offered;
}

void OpenGLRender::attachTo(juce::Component& editorToServe)
{
    editor = &editorToServe;
    topLevelComponent = editorToServe.getTopLevelComponent();

    // Without GLX the editor paints through the window's own renderer, which looks the same.
    if (!displayOffersOpenGL())
    {
        stopTimer();
        return;
    }

    if (auto* peer = editor->getPeer())
        peer->setCurrentRenderingEngine(0);

    openGLContext.attachTo(*topLevelComponent);
    openGLContext.setOpenGLVersionRequired(juce::OpenGLContext::openGL3_2);
}

bool OpenGLRender::isTooOld(const char* versionString, int major, int minor)
{
    return versionString == nullptr || major < 3 || (major == 3 && minor <= 1);
}

void OpenGLRender::checkVersion()
{
    // Painting without a current context (software rendering, snapshots) tells nothing yet.
    if (!checkVersionPending || juce::OpenGLContext::getCurrentContext() == nullptr)
        return;

    using namespace juce::gl;
    GLint major = 0, minor = 0;
    const auto* versionString = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    reportVersion(versionString, (int) major, (int) minor);
}

juce::String OpenGLRender::getReportedVersion() const
{
    const juce::ScopedLock lock(reportLock);
    return reportedVersion;
}

void OpenGLRender::reportVersion(const char* versionString, int major, int minor)
{
    if (!checkVersionPending.exchange(false))
        return;
    {
        const juce::ScopedLock lock(reportLock);
        reportedVersion = versionString != nullptr ? juce::String(versionString) : juce::String("(none)");
    }
    if (isTooOld(versionString, major, minor))
        openGLTooOld = true;
}

void OpenGLRender::timerCallback()
{
    if (checkVersionPending)
        return;

    // The check has run: after the fall-back, if any, there is nothing left to wake up for.
    stopTimer();
    if (!openGLTooOld)
        return;

    openGLContext.detach();
    selectLastRenderingEngine();
    openGLTooOld = false;
}

void OpenGLRender::detach()
{
    openGLContext.detach();
    selectLastRenderingEngine();
}

void OpenGLRender::selectLastRenderingEngine()
{
    if (topLevelComponent == nullptr || editor == nullptr)
        return;

    if (auto* peer = editor->getPeer())
        peer->setCurrentRenderingEngine(peer->getAvailableRenderingEngines().size() - 1);
}
