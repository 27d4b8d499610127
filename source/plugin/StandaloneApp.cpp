// The Standalone program: JUCE's own Standalone window, with a command line of its own for the
// questions a terminal asks before any window opens (--version, --help).
#include <iostream>

// The headers JUCE's own Standalone application includes before its window, in its order.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// Where JUCE's Standalone keeps its settings file.
#if JUCE_LINUX || JUCE_BSD
constexpr const char* settingsFolder = "~/.config";
#else
constexpr const char* settingsFolder = "";
#endif

juce::String versionText()
{
    // The first literal is made a juce::String because two plain literals cannot be joined with +.
    return juce::String("ostrel-zorozir (") + JucePlugin_Name + ") " + JucePlugin_VersionString + "\n  " +
           juce::SystemStats::getJUCEVersion() + "\n";
}

const char* usage = "Usage: ostrel-zorozir [--version | --help]\n"
                    "\n"
                    "Opens the Ostrel Zorozir clipper in a window of its own, between the sound card's\n"
                    "input and output; its Options button chooses the audio device.\n"
                    "\n"
                    "Options:\n"
                    "  --version              show the versions of the program and of JUCE, and exit\n"
                    "  -h, --help             show this text and exit\n";

/** JUCE's Standalone application, as JUCE makes it, but for the answers given on the terminal. */
class StandaloneApp final : public juce::JUCEApplication
{
public:
    // The storage parameters have to be set before initialise() asks appProperties for the user
    // settings.
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = settingsFolder;
        appProperties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8(JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        // These options win wherever they stand, so an unknown word beside --help still shows the
        // help. With both given, --version is answered.
        if (arguments.contains("--version") || arguments.contains("--help") || arguments.contains("-h"))
        {
            std::cout << (arguments.contains("--version") ? versionText() : juce::String(usage))
                      << std::flush;
            // quit() only asks the message loop to end, so the return is what keeps the window
            // from being made.
            quit();
            return;
        }
        // Whatever is left counts as unknown, a file name too. Only the first argument is named,
        // and the exit status is 2, so a script can tell this from success.
        if (!arguments.isEmpty())
        {
            std::cerr << "ostrel-zorozir: unknown option " << arguments[0] << " (see --help)" << std::endl;
            setApplicationReturnValue(2);
            quit();
            return;
        }

        // The final false leaves the settings file owned by appProperties; the window only uses
        // it.
        mainWindow = std::make_unique<juce::StandaloneFilterWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false);
        mainWindow->setVisible(true);
    }

    void shutdown() override
    {
        // The window goes first, because it still writes its position to the settings while it is
        // destroyed. Saving before that would lose it. After a terminal answer there is no window
        // and this line does nothing.
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // The plug-in's state is stored while the window and its processor still exist. A repeated
        // request stores it again.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // True means that some dialog was open and has been told to close. It needs the message
        // loop to unwind, so the quit is asked for again 100 ms later, until no modal component is
        // left.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay(100,
                                        []
                                        {
                                            // The application is looked up anew instead of
                                            // capturing this, as it may be gone when the delay
                                            // ends.
                                            if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                app->systemRequestedQuit();
                                        });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    // Declared after appProperties and so destroyed before it, which keeps the settings alive as
    // long as the window.
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
