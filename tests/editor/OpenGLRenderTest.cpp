/*
 * Checks the rule that an OpenGL context older than 3.2 is too old, and that an open editor
 * detaches from such a context but keeps a newer one. The tests hand versions to reportVersion()
 * themselves and then pump messages, because the editor acts on a report later, from the message
 * loop.
 */
#include "EditorFixture.h"

using testing_support::pumpMessages;

TEST(OpenGLRender, VersionsOlderThan32AreTooOld)
{
    struct Case
    {
        const char* version;
        int major, minor;
        bool tooOld;
    };
    const Case cases[] = {
        {nullptr, 0, 0, true},       {"2.1 Mesa", 2, 1, true},  {"3.0", 3, 0, true},
        {"3.1 Mesa 22", 3, 1, true}, {"3.2 Core", 3, 2, false}, {"4.5 (Core Profile) Mesa", 4, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenGLRender::isTooOld(c.version, c.major, c.minor), c.tooOld)
            << (c.version ? c.version : "none");
}

TEST_F(EditorFixture, WithoutGlxNothingIsAttached)
{
    auto& editor = openEditor();
    EXPECT_EQ(editor.getOpenGLRender().isAttached(), OpenGLRender::displayOffersOpenGL());
}

TEST_F(EditorFixture, AnOldContextFallsBackWithinATenthOfASecond)
{
    if (!OpenGLRender::displayOffersOpenGL())
        GTEST_SKIP() << "the display offers no GLX (run under xvfb-run)";

    for (auto tooOld : {true, false})
    {
        auto& editor = openEditor();
        auto& renderer = editor.getOpenGLRender();
        EXPECT_TRUE(renderer.isAttached());

        if (tooOld)
            renderer.reportVersion("3.1 Mesa", 3, 1);
        else
            renderer.reportVersion("4.5 (Core Profile) Mesa", 4, 5);
        pumpMessages(150);
        EXPECT_EQ(renderer.isAttached(), !tooOld);

        // The check runs once per editor.
        renderer.reportVersion(nullptr, 0, 0);
        // A null version with 0, 0 is too old by the table above, so the 4.5 pass would lose its
        // context here if a second report were still examined.
        pumpMessages(150);
        EXPECT_EQ(renderer.isAttached(), !tooOld);
    }
}
