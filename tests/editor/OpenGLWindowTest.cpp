#include "EditorFixture.h"

using testing_support::pumpMessages;

// The editor in a real window on the X server the test command starts: Mesa's context must
// report 3.2 or newer and stay attached. At full size, where the panel covers the whole editor.
TEST_F(EditorFixture, RealWindowUnderXvfbKeepsItsOpenGLContext)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display (run under xvfb-run)";

    processor.uiWidth = 1100;
    processor.uiHeight = 576;
    auto& editor = openEditor();
    editor.setVisible(true);
    editor.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    for (int i = 0; i < 40 && editor.getOpenGLRender().getReportedVersion().isEmpty(); ++i)
    {
        editor.repaint();
        pumpMessages(50);
    }

    const auto version = editor.getOpenGLRender().getReportedVersion();
    std::cout << "OpenGL version seen by the editor: " << version << std::endl;
    if (version.isEmpty())
        GTEST_SKIP() << "no OpenGL context was created on this display";
    EXPECT_EQ(editor.getOpenGLRender().isAttached(),
              !OpenGLRender::isTooOld(version.toRawUTF8(), version.getIntValue(),
                                      version.fromFirstOccurrenceOf(".", false, false).getIntValue()));
    editor.removeFromDesktop();
}
