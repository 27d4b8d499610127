#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostAudio.h"

namespace host_support
{

/** An audio thread: runs blocks of loud noise through a plug-in until stopped, checks every
    block and counts what it saw. `beforeBlock` runs on the audio thread ahead of each block,
    where a host applies its automation. */
class BlockRunner
{
public:
    using BeforeBlock = std::function<void(int blockIndex)>;

    BlockRunner(juce::AudioPluginInstance& pluginToRun, int blockSizeToUse,
                BeforeBlock beforeBlockToCall = {})
        : plugin(pluginToRun)
        , blockSize(blockSizeToUse)
        , beforeBlock(std::move(beforeBlockToCall))
        , thread([this] { run(); })
    {
    }

    ~BlockRunner() { stop(); }

    void stop()
    {
        keepRunning = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return blockCount; }
    int brokenBlocks() const { return brokenCount; }

    std::string firstFault() const
    {
        const std::lock_guard<std::mutex> lock(faultMutex);
        return fault;
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(
            juce::jmax(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);
        juce::Random random(blockSize);
        for (int block = 0; keepRunning; ++block)
        {
            if (beforeBlock)
                beforeBlock(block);
            fillNoise(buffer, random, 2.0f);
            runHostBlock(plugin, buffer);

            const auto sane = isFiniteAndWithinFullScale(buffer);
            if (!sane)
            {
                const std::lock_guard<std::mutex> lock(faultMutex);
                if (brokenCount++ == 0)
                    fault = "block " + std::to_string(block) + ": " + sane.message();
            }
            ++blockCount;
        }
    }

    juce::AudioPluginInstance& plugin;
    const int blockSize;
    BeforeBlock beforeBlock;
    std::atomic<bool> keepRunning{true};
    std::atomic<int> blockCount{0};
    std::atomic<int> brokenCount{0};
    mutable std::mutex faultMutex;
    std::string fault;
    std::thread thread;
};

/** Runs the message loop of the calling (message) thread until `done` answers true or the time
    is up; the VST3 host needs it while other threads save or restore state. */
inline bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

} // namespace host_support
