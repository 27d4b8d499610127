#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "JuceMessageThread.h"
#include "Lv2Ports.h"
#include "PluginProcessor.h"

/** One LV2 instance: the clipper's processor behind control ports in real units. The host owns
    the parameter values (the control inputs); a changed port sets the processor's parameter, which
    smooths it as in every other format. The state extension carries the state document. */
class ZorozirLv2Plugin
{
public:
    /** Without a URID map (lv2apply gives none) there are no block length options and no
        state; the ports work all the same. */
    ZorozirLv2Plugin(double sampleRate, const LV2_URID_Map* map, const LV2_Feature* const* features);
    ~ZorozirLv2Plugin();

    void connectPort(uint32_t index, void* data);
    void activate();
    void run(uint32_t numFrames);
    void deactivate();

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    /** For the UI, through instance access. */
    OstrelZorozirAudioProcessor& getProcessor() { return *processor; }

private:
    void applyChangedParameterPorts();
    void writeOutputPorts(uint32_t numFrames);
    void writePort(uint32_t index, float value);

    // JUCE is initialised before the processor exists and torn down after it is gone; on Linux
    // its messages run on a thread shared by all instances until a UI's host takes over.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::SharedResourcePointer<juce::MessageThread> messageThread;

    std::unique_ptr<OstrelZorozirAudioProcessor> processor;
    const double sampleRate;
    const int blockLengthToPrepare;
    // 0 without a URID map.
    const LV2_URID stateKey, legacyStateKey, chunkType, stringType;

    std::array<void*, zorozir_lv2::port::count> portData{};
    // The processor's parameter behind each control input, null for the other ports.
    std::array<ostrel::ArvoAudioParameter*, zorozir_lv2::port::count> parameters{};
    // The value each control input had when it was last applied; audio thread.
    std::array<float, zorozir_lv2::port::count> appliedPortValues{};
    // Set by activate and restore (host threads that never run with run()), read by the next run:
    // every control input is applied then, and the first block after activation starts from them
    // without a ramp.
    std::atomic<bool> applyAllPorts{true};
    std::atomic<bool> startFromPortValues{true};
};
