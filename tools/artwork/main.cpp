// ostrel-artwork: paints the editor's background, knob and switch strips, and the application icon,
// as PNG files.
#include <iostream>
#include <utility>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include "ArtworkStyle.h"
#include "BackgroundPainter.h"
#include "IconPainter.h"
#include "KnobStripPainter.h"
#include "PreviewComposer.h"
#include "SwitchStripPainter.h"

namespace
{
// The sizes are plain text and do not follow the layout constants, so change both together: 11520
// is 128 frames of 90, and 32 is two frames of 16.
const char* const usage =
    "usage: ostrel-artwork [--preview FILE] RESOURCES_FOLDER\n"
    "Paints the editor's artwork into RESOURCES_FOLDER: background.png (1100 x 576, RGB)\n"
    "and knob_gain.png, knob_threshold.png, knob_positive.png, knob_negative.png\n"
    "(90 x 11520, RGBA, 128 frames from minimum to maximum), switch_saturate.png and\n"
    "switch_listen.png (30 x 32, RGBA, the frames off and on), and the application icon as\n"
    "icons/ostrel-zorozir-SIZE.png (SIZE x SIZE, RGBA, for SIZE 16, 22, 24, 32, 48, 64, 128, 256, 512).\n"
    "  --preview FILE  also write a mock-up of the editor with the knobs at a few values\n";

// Returns the exit code, so that main can report and leave in one statement.
int fail(const juce::String& message)
{
    std::cerr << "ostrel-artwork: " << message << std::endl;
    return 1;
}

// Sets error only when it returns false. An existing file is removed first, so a failed write does
// not leave the old picture in place.
bool writePng(const juce::Image& image, const juce::File& file, juce::String& error)
{
    // FileOutputStream appends to an existing file, so start from nothing.
    if (file.exists() && !file.deleteFile())
    {
        error = "cannot replace " + file.getFullPathName();
        return false;
    }
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    // Buffered bytes may reach the disk only now, so the status is read after the flush; a full
    // disk could otherwise go unnoticed.
    stream.flush();
    if (stream.getStatus().failed())
    {
        error = "cannot write " + file.getFullPathName() + ": " + stream.getStatus().getErrorMessage();
        return false;
    }
    return true;
}
} // namespace

// Checks all arguments and the folder before painting anything. Later failures stop at once with
// exit code 1 and leave the files already written.
int main(int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    juce::String folderPath, previewPath;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
        {
            std::cout << usage;
            return 0;
        }
        if (argument == "--preview")
        {
            // Takes the next argument as it stands, even if it begins with a dash. If the option
            // is repeated, the last name counts.
            if (++i >= arguments.size())
                return fail("--preview needs a file name");
            previewPath = arguments[i];
        }
        else if (argument.startsWith("-"))
            return fail("unknown option " + argument + " (see --help)");
        else if (folderPath.isNotEmpty())
            return fail("more than one resources folder given (see --help)");
        else
            folderPath = argument;
    }
    // An empty folder argument ends up here too, as if none had been given.
    if (folderPath.isEmpty())
    {
        std::cerr << usage;
        return 1;
    }

    // A relative path is resolved against the working folder, an absolute one is used unchanged.
    // The folder must already exist; only icons is created below it.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(folderPath);
    if (!folder.isDirectory())
        return fail("no such folder: " + folder.getFullPathName());

    // Fonts and the software renderer need JUCE's GUI side, though nothing is shown.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::String error;
    const auto background = BackgroundPainter().render();
    if (!writePng(background, folder.getChildFile("background.png"), error))
        return fail(error);
    std::cout << "background.png" << std::endl;

    // Kept after writing because the preview needs the strips in the same order as artwork::knobs.
    juce::Array<juce::Image> strips;
    for (const auto& knob : artwork::knobs)
    {
        strips.add(KnobStripPainter(knob.colour).renderStrip());
        if (!writePng(strips.getLast(), folder.getChildFile(knob.fileName), error))
            return fail(error);
        // Printed after the write succeeds, so the listing names finished files only.
        std::cout << knob.fileName << std::endl;
    }

    const auto saturateSwitch = SwitchStripPainter(artwork::saturationColour).renderStrip();
    const auto listenSwitch = SwitchStripPainter(artwork::listenColour).renderStrip();
    // The pointers refer to the two local images above, which outlive the loop.
    const std::pair<const juce::Image*, const char*> switches[] = {
        {&saturateSwitch, artwork::saturateSwitchFile}, {&listenSwitch, artwork::listenSwitchFile}};
    for (auto [strip, fileName] : switches)
    {
        if (!writePng(*strip, folder.getChildFile(fileName), error))
            return fail(error);
        std::cout << fileName << std::endl;
    }

    const auto iconFolder = folder.getChildFile("icons");
    // Succeeds as well when the folder already exists, so the tool can be run again.
    if (!iconFolder.createDirectory())
        return fail("cannot create " + iconFolder.getFullPathName());
    for (const auto size : IconPainter::sizes)
    {
        const auto fileName = "ostrel-zorozir-" + juce::String(size) + ".png";
        if (!writePng(IconPainter().render(size), iconFolder.getChildFile(fileName), error))
            return fail(error);
        std::cout << "icons/" << fileName << std::endl;
    }

    if (previewPath.isNotEmpty())
    {
        // The frame numbers follow the knob order, in a range of 0 to 127: gain about halfway,
        // threshold at its maximum, positive at its minimum and negative about 30 % of the way up.
        const auto preview =
            PreviewComposer().compose(background, strips, {64, 127, 0, 38}, saturateSwitch, listenSwitch);
        // Unlike the artwork, the preview's path is relative to the working folder, not to the
        // resources folder.
        if (!writePng(preview, juce::File::getCurrentWorkingDirectory().getChildFile(previewPath), error))
            return fail(error);
    }
    return 0;
}
