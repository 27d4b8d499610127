// What an open editor costs while nothing happens: CPU time of the whole process (message thread,
// the GL renderer's threads, the driver's) with the editor in a window at full size and no audio,
// as a share of one core, beside the same with audio running at real-time pace. Rounds of the two
// alternate, so both see the same machine; medians of the rounds are printed.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/editor_idle_benchmark [seconds per round, default 10]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <juce_events/juce_events.h>

#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace
{
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec +
           1e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/** Blocks of a loud, clipping signal at the pace of real time while switched on. */
class PacedAudio
{
public:
    explicit PacedAudio(OstrelZorozirAudioProcessor& processorToRun)
        : processor(processorToRun)
        , thread([this] { run(); })
    {
    }

    ~PacedAudio()
    {
        keepRunning = false;
        switchedOn.signal();
        thread.join();
    }

    void setOn(bool shouldRun)
    {
        on = shouldRun;
        if (shouldRun)
            switchedOn.signal();
    }

    std::atomic<double> threadCpuSeconds{0.0}; // written by the audio thread, read by the main thread

private:
    void run()
    {
        constexpr int blockSize = 512;
        constexpr double sampleRate = 48000.0;
        const auto blockDuration = std::chrono::duration<double>(blockSize / sampleRate);
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random(1);
        auto next = std::chrono::steady_clock::now();
        for (long sample = 0; keepRunning; sample += blockSize)
        {
            if (!on)
            {
                // Asleep until switched on: no wake-ups of its own in the idle figure.
                switchedOn.wait(-1);
                next = std::chrono::steady_clock::now();
                continue;
            }
            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = (double) (sample + i) / sampleRate;
                const auto level = 0.6 + 0.6 * std::sin(2.0 * juce::MathConstants<double>::pi * 0.7 * t);
                const auto value =
                    (float) (level * std::sin(2.0 * juce::MathConstants<double>::pi * 110.0 * t)) +
                    0.05f * (random.nextFloat() - 0.5f);
                buffer.setSample(0, i, value);
                buffer.setSample(1, i, value);
            }
            {
                const juce::ScopedLock lock(processor.getCallbackLock());
                processor.processBlock(buffer, midi);
            }
            threadCpuSeconds = cpuSeconds(RUSAGE_THREAD);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockDuration);
            std::this_thread::sleep_until(next);
        }
    }

    OstrelZorozirAudioProcessor& processor;
    std::atomic<bool> on{false};
    std::atomic<bool> keepRunning{true};
    juce::WaitableEvent switchedOn;
    std::thread thread;
};

/** Alternates rounds without and with audio inside the application's own blocking message loop
    (polling the loop would cost more than the editor), records each round's CPU time, and stops
    the loop when all rounds are done. */
class Rounds : private juce::Timer
{
public:
    Rounds(PacedAudio& audioToSwitch, int numberOfRounds, double secondsPerRound)
        : audio(audioToSwitch)
        , remaining(2 * numberOfRounds)
        , roundMilliseconds((int) (secondsPerRound * 1000.0))
    {
        settle();
    }

    std::vector<double> idle, busy, busyAudioThread, busyRest; // shares of one core

private:
    static constexpr int settleMilliseconds = 300; // after switching the audio

    void settle()
    {
        withAudio = remaining % 2 == 1;
        audio.setOn(withAudio);
        measuring = false;
        startTimer(settleMilliseconds);
    }

    void timerCallback() override
    {
        if (!measuring)
        {
            processBefore = cpuSeconds(RUSAGE_SELF);
            threadBefore = audio.threadCpuSeconds.load();
            start = juce::Time::getMillisecondCounterHiRes();
            measuring = true;
            startTimer(roundMilliseconds);
            return;
        }

        const auto wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        const auto process = (cpuSeconds(RUSAGE_SELF) - processBefore) / wall;
        const auto audioThread = (audio.threadCpuSeconds.load() - threadBefore) / wall;
        if (withAudio)
        {
            busy.push_back(process);
            busyAudioThread.push_back(audioThread);
            busyRest.push_back(process - audioThread);
        }
        else
        {
            idle.push_back(process);
        }

        stopTimer();
        if (--remaining > 0)
            settle();
        else
        {
            audio.setOn(false);
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }

    PacedAudio& audio;
    int remaining;
    const int roundMilliseconds;
    bool withAudio = false, measuring = false;
    double processBefore = 0.0, threadBefore = 0.0, start = 0.0;
};
} // namespace

int main(int argc, char** argv)
{
    // Not a JUCE application; without this, a window on a bare X server fails inside JUCE.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fprintf(stderr, "editor_idle_benchmark: needs an X display (run it under xvfb-run)\n");
        return 1;
    }

    const auto secondsPerRound = argc > 1 ? juce::jmax(0.5, std::atof(argv[1])) : 10.0;
    constexpr int numberOfRounds = 5;

    OstrelZorozirAudioProcessor processor;
    processor.uiWidth = 1100;
    processor.uiHeight = 576;
    processor.prepareToPlay(48000.0, 512);
    PacedAudio audio(processor);
    {
        OstrelZorozirAudioProcessorEditor editor(processor);
        editor.setVisible(true);
        editor.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1500); // first frames, GL start-up

        Rounds rounds(audio, numberOfRounds, secondsPerRound);
        juce::MessageManager::getInstance()->runDispatchLoop();
        const auto idle = median(rounds.idle);
        std::printf("editor open at 1100 x 576 (%s), %d rounds of %.1f s each way, CPU of the process as a "
                    "share of one core (medians)\n",
                    editor.getOpenGLRender().isAttached() ? "OpenGL" : "software rendering", numberOfRounds,
                    secondsPerRound);
        std::printf("  no audio:       %6.2f %%  (target <= 3 %%: %s)\n", 100.0 * idle,
                    idle <= 0.03 ? "met" : "MISSED");
        std::printf("  audio running:  %6.2f %%  (of which the audio thread %.2f %%, the rest %.2f %%)\n",
                    100.0 * median(rounds.busy), 100.0 * median(rounds.busyAudioThread),
                    100.0 * median(rounds.busyRest));
        editor.removeFromDesktop();
        processor.editorBeingDeleted(&editor);
    }
    return 0;
}
