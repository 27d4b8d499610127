#pragma once

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

namespace testing_support
{

/** An X server of the test's own (Xvfb), for what the test command's server cannot show: a
    display without GLX, as many remote desktops and VNC servers are. Xvfb picks a free display
    number itself and reports it once it accepts connections; the server is stopped with the
    object, whatever the test's outcome. */
class VirtualDisplay
{
public:
    explicit VirtualDisplay(bool withGlx, const juce::String& screen = "1280x1024x24")
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;

        juce::StringArray arguments{
            "Xvfb", "-displayfd", juce::String(pipeFds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
        if (!withGlx)
            arguments.addArray({"-extension", "GLX"});

        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.toRawUTF8()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);

        if (pid > 0)
            number = readDisplayNumber(pipeFds[0]);
        close(pipeFds[0]);
    }

    ~VirtualDisplay()
    {
        if (pid <= 0)
            return;

        kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i)
        {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            juce::Thread::sleep(20);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    bool isRunning() const { return number >= 0; }
    /** The value for DISPLAY, such as ":99". */
    juce::String getName() const { return ":" + juce::String(number); }

private:
    /** Xvfb writes the number and a newline when it is ready; it may take a few seconds. */
    static int readDisplayNumber(int fd)
    {
        juce::String text;
        pollfd readable{fd, POLLIN, 0};
        while (!text.endsWithChar('\n') && poll(&readable, 1, 15000) > 0)
        {
            char c = 0;
            if (read(fd, &c, 1) != 1)
                break;
            text += juce::String::charToString((juce::juce_wchar)(unsigned char) c);
        }
        return text.endsWithChar('\n') ? text.trim().getIntValue() : -1;
    }

    pid_t pid = -1;
    int number = -1;

    JUCE_DECLARE_NON_COPYABLE(VirtualDisplay)
};

} // namespace testing_support
