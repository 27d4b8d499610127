/*
 * Checks how the editor picks its first size, keeps its aspect ratio, saves its size and attaches
 * itself to the processor, by calling its handlers directly with no window on screen. A size
 * travels two ways: in the processor's uiWidth and uiHeight, which outlast an editor, and in the
 * size file in the temporary home, which another instance can read. The editor settles its size as
 * it opens, so the tests put these sources in place before openEditor(). That call destroys the
 * previous editor, and references to it die with it.
 */
#include "EditorFixture.h"

using testing_support::mouseEventOn;
using testing_support::pumpMessages;

namespace
{
double scaleRatio(OstrelZorozirAudioProcessor& processor)
{
    return (double) processor.state.properties[ostrel::UI_SCALE_RATIO];
}

/** The width the first window gets on this machine's screen (half size without a display). */
int firstWindowWidth()
{
    // Null on a machine without a display, where the half size is expected: 550 pixels.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto scale = display != nullptr
                           ? ostrel::ArvoAudioProcessorEditor::firstScaleFor(display->userArea, 1100, 576)
                           : 0.5;
    return (int) (1100 * scale);
}
} // namespace

TEST(EditorShell, FirstWindowIsTheLargestOfThreeSizesThatFitsTheScreen)
{
    struct Case
    {
        juce::Rectangle<int> userArea;
        double scale;
    };
    // The boundary is 90 % of the user area: 1223 * 0.9 = 1100.7 still holds the full width, 1222
    // * 0.9 = 1099.8 does not. Half size is the floor, returned even where it does not fit, as on
    // 320 x 240 or an empty area.
    const Case cases[] = {
        {{0, 0, 1920, 1050}, 1.0},  {{0, 0, 1223, 641}, 1.0},  // 1100 x 576 within 90 %
        {{0, 0, 1222, 1000}, 0.75}, {{0, 0, 1280, 639}, 0.75}, // just too narrow, just too low
        {{0, 0, 1024, 740}, 0.75},  {{0, 0, 800, 560}, 0.5},   {{0, 0, 320, 240}, 0.5}, // smaller still
        {{100, 50, 0, 0}, 0.5},
    };
    // Exact comparison is fine here, as 1.0, 0.75 and 0.5 have exact binary forms.
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::ArvoAudioProcessorEditor::firstScaleFor(c.userArea, 1100, 576), c.scale)
            << c.userArea.toString();
}

TEST_F(EditorFixture, InitialSizeFromStoredSizeFileOrTheScreen)
{
    const auto first = firstWindowWidth();
    struct Case
    {
        const char* sizeFile; // null: no file
        int storedWidth, storedHeight;
        int width; // the height follows the aspect ratio
    };
    // A stored size wins over the file, and the file over the screen. A file that parses as XML
    // but has no usable scale gives half size, while one that does not parse counts as no file.
    // The root tag's name is not checked. Widths truncate (0.3333 * 1100 = 366.63 gives 366) and
    // are held between 275 and 1100, whichever source they come from.
    const Case cases[] = {
        {nullptr, 0, 0, first},
        {"<GUISize scale=\"0.75\"/>", 0, 0, 825},
        {"<GUISize scale=\"0.3333\"/>", 0, 0, 366},
        {"<GUISize scale=\"0.75\"/>", 700, 366, 700},
        {"<Anything scale=\"1\"/>", 0, 0, 1100},
        {"<GUISize scale=\"0.5\"/>", 0, 0, 550},
        {"<GUISize/>", 0, 0, 550},
        {"garbage, not XML", 0, 0, first},
        {"<GUISize scale=\"abc\"/>", 0, 0, 550},
        {"<GUISize scale=\"0\"/>", 0, 0, 550},
        {"<GUISize scale=\"-2\"/>", 0, 0, 550},
        {"<GUISize scale=\"inf\"/>", 0, 0, 550},
        {"<GUISize scale=\"1e999999999999\"/>", 0, 0, 550},
        {"<GUISize scale=\"0.00e0000400000000000\"/>", 0, 0, 550},
        {"<GUISize scale=\"5\"/>", 0, 0, 1100},
        {"<GUISize scale=\"0.1\"/>", 0, 0, 275},
        {nullptr, 100000, 52000, 1100},
    };

    sizeFolder().createDirectory();
    for (const auto& c : cases)
    {
        // Removes the file of the case before, which a case without one would otherwise read.
        sizeFile().deleteFile();
        if (c.sizeFile != nullptr)
            sizeFile().replaceWithText(c.sizeFile);
        processor.uiWidth = c.storedWidth;
        processor.uiHeight = c.storedHeight;

        auto& editor = openEditor();
        // Integer division drops the fraction, as the editor must too: 700 * 576 / 1100 = 366.5
        // gives 366.
        const auto height = c.width * 576 / 1100;
        EXPECT_EQ(editor.getWidth(), c.width) << (c.sizeFile ? c.sizeFile : "no file");
        EXPECT_EQ(editor.getHeight(), height) << (c.sizeFile ? c.sizeFile : "no file");
        EXPECT_NEAR(scaleRatio(processor), (double) c.width / 1100.0, 1e-3);
        EXPECT_NEAR(panel().getTransform().mat00, (float) c.width / 1100.0f, 1e-3f);
        // Closes the editor before the next case changes the file and the stored size;
        // openEditor() alone would close it only after both were set.
        closeEditor();
    }
}

TEST_F(EditorFixture, CornerKeepsTheAspectRatioWithinQuarterAndFullSize)
{
    processor.uiWidth = 550;
    processor.uiHeight = 288;
    auto& editor = openEditor();
    // The corner's mouse handlers are protected; a host's window reaches them through Component.
    juce::Component& corner = *editor.getResizeCorner();
    EXPECT_EQ(corner.getBounds(), juce::Rectangle<int>(530, 268, 20, 20));

    struct Case
    {
        float dx, dy;
        int width, height;
    };
    // One editor serves all three drags, so each starts from the size the last one left. The first
    // two overshoot the limits. The zeros in the third mean that no exact size is expected, only
    // the ratio and the stored values.
    for (auto c :
         {Case{-1000.0f, -1000.0f, 275, 144}, Case{2000.0f, 2000.0f, 1100, 576}, Case{150.0f, 10.0f, 0, 0}})
    {
        const juce::Point<float> start(10.0f, 10.0f);
        corner.mouseDown(mouseEventOn(corner, start, juce::ModifierKeys::leftButtonModifier));
        // The press position goes along with the drag, since the new size follows from the
        // distance to it.
        corner.mouseDrag(mouseEventOn(corner, start + juce::Point<float>(c.dx, c.dy),
                                      juce::ModifierKeys::leftButtonModifier, 1, true, start));
        corner.mouseUp(mouseEventOn(corner, start + juce::Point<float>(c.dx, c.dy), {}, 1, true, start));

        if (c.width > 0)
        {
            EXPECT_EQ(editor.getWidth(), c.width);
            EXPECT_EQ(editor.getHeight(), c.height);
        }
        EXPECT_NEAR((double) editor.getWidth() / editor.getHeight(), 1100.0 / 576.0, 0.01);
        EXPECT_EQ(processor.uiWidth.load(), editor.getWidth()) << "the end of a drag stores the size";
        EXPECT_NEAR(scaleRatio(processor), editor.getWidth() / 1100.0, 1e-3);
        EXPECT_EQ(corner.getRight(), editor.getWidth());
    }
}

TEST_F(EditorFixture, DoubleClickOnTheCornerRestoresHalfSizeAndWritesTheFile)
{
    processor.uiWidth = 825;
    processor.uiHeight = 432;
    auto& editor = openEditor();

    // The handler is the editor's own in both calls; the component named in the event tells it
    // where the click fell.
    editor.mouseDoubleClick(mouseEventOn(panel(), {100.0f, 100.0f}, {}, 2));
    EXPECT_EQ(editor.getWidth(), 825) << "a double-click elsewhere does nothing";
    EXPECT_FALSE(sizeFile().exists());

    editor.mouseDoubleClick(mouseEventOn(*editor.getResizeCorner(), {5.0f, 5.0f}, {}, 2));
    EXPECT_EQ(editor.getWidth(), 550);
    EXPECT_EQ(editor.getHeight(), 288);
    EXPECT_EQ(processor.uiWidth.load(), 550);
    EXPECT_EQ(processor.uiHeight.load(), 288);

    // The user's own folder, made for the file, which keeps its name and format.
    EXPECT_EQ(editor.getSizeFile(), sizeFile());
    juce::MemoryBlock written;
    ASSERT_TRUE(sizeFile().loadFileAsData(written));
    // Compared byte for byte, with the CRLF line ends and the blank line after the declaration, on
    // every platform.
    EXPECT_EQ(written.toString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GUISize scale=\"0.5\"/>\r\n");
    EXPECT_EQ(sizeFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
        << "no temporary file left";

    // Stands in for a drag: the bounds are applied, then resizeEnd() stores the size and writes
    // the file. The expected text below is 700 / 1100 rounded to single precision and printed with
    // a double's digits.
    editor.applyBoundsToComponent(editor, {0, 0, 700, 366});
    editor.resizeEnd();
    EXPECT_TRUE(sizeFile().loadFileAsString().contains("<GUISize scale=\"0.6363636255264282\"/>"));
}

TEST_F(EditorFixture, AFolderThatCannotBeMadeOrReadLeavesTheEditorAtItsFirstSize)
{
    // A file where the settings folder should be: nothing can be made in it or read from it,
    // whoever runs the test.
    sizeFolder().getParentDirectory().replaceWithText("not a folder");
    auto& editor = openEditor();
    EXPECT_EQ(editor.getWidth(), firstWindowWidth());

    editor.applyBoundsToComponent(editor, {0, 0, 700, 366});
    editor.resizeEnd();
    EXPECT_EQ(processor.uiWidth.load(), 700) << "the instance keeps the size";
    EXPECT_FALSE(sizeFile().exists());

    // A fresh instance has no stored size and the first one's 700 could not reach the file, so the
    // screen decides again.
    OstrelZorozirAudioProcessor secondInstance;
    useTemporaryFolders(secondInstance);
    auto secondEditor = std::make_unique<OstrelZorozirAudioProcessorEditor>(secondInstance);
    EXPECT_EQ(secondEditor->getWidth(), firstWindowWidth());
    // The processor has to hear of the deletion while the editor still exists, as in
    // closeEditor().
    secondInstance.editorBeingDeleted(secondEditor.get());
}

TEST_F(EditorFixture, ReopeningKeepsTheSizeOfThisInstance)
{
    auto& first = openEditor();
    first.applyBoundsToComponent(first, {0, 0, 700, 366});
    first.resizeEnd();
    // Written after resizeEnd(), which saves a file of its own and would replace this one. Its
    // scale asks for 1100, so a width of 700 below can only come from the processor.
    sizeFile().replaceWithText("<GUISize scale=\"1.0\"/>");

    auto& second = openEditor();
    EXPECT_EQ(second.getWidth(), 700);
    EXPECT_EQ(second.getHeight(), 366);
}

TEST_F(EditorFixture, EditorPublishesItselfOnlyWhileItExists)
{
    EXPECT_EQ(processor.outputListener.load(), nullptr);
    auto& editor = openEditor();
    // The cast gives the address of the listener base within the editor, which is what the
    // processor holds.
    EXPECT_EQ(processor.outputListener.load(), static_cast<OutputAudioListener*>(&editor));
    EXPECT_EQ(processor.inputListener.load(), static_cast<InputAudioListener*>(&editor));
    closeEditor();
    EXPECT_EQ(processor.outputListener.load(), nullptr);
    EXPECT_EQ(processor.inputListener.load(), nullptr);
}

// Opens and closes the editor 20 times while another thread processes blocks, so the listener
// pointers change under running audio. The test passes if nothing crashes and no listener is left
// at the end.
TEST_F(EditorFixture, OpenAndCloseWhileTheAudioThreadRuns)
{
    std::atomic<bool> running{true};
    std::thread audio(
        [this, &running]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            int block = 0;
            while (running)
            {
                // Refilled for each block because processBlock() works in place; the block number
                // keeps the sine's phase continuous.
                for (int i = 0; i < 256; ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample(c, i, 1.5f * std::sin(0.05f * (float) (block * 256 + i)));
                // Held until the end of this pass only, so the message thread can get the lock
                // between blocks.
                const juce::ScopedLock lock(processor.getCallbackLock());
                processor.processBlock(buffer, midi);
                ++block;
            }
        });

    for (int round = 0; round < 20; ++round)
    {
        openEditor();
        pumpMessages(5);
        closeEditor();
    }
    running = false;
    // The thread uses the processor and the local flag by reference, so it must end before either
    // goes away; destroying a thread not yet joined would also terminate the program.
    audio.join();
    EXPECT_EQ(processor.outputListener.load(), nullptr);
}
