/*
 * Runs a JUCE audio processor inside an LV2 host, translating between the host's port pointers and
 * the processor's parameters, buffers and state. connectPort only stores pointers; activate
 * prepares the processor and raises two flags; run then applies changed control inputs, processes
 * audio in the output buffers and writes the meters. save and restore carry the state under mapped
 * URIDs, and restore raises one of the flags again so that port values win over stored ones.
 */
#include "ZorozirLv2Plugin.h"

#include <cmath>
#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include "BlockLengthOptions.h"
#include "Lv2Features.h"
#include "Lv2Identity.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// LV2 reserves URID 0 as no valid mapping, so 0 can stand for a missing map; save and restore test
// for it.
LV2_URID mapped(const LV2_URID_Map* map, const char* uri)
{
    return map != nullptr ? map->map(map->handle, uri) : 0;
}

int blockLengthFor(const LV2_URID_Map* map, const LV2_Feature* const* features)
{
    const auto options =
        map != nullptr
            ? BlockLengthOptions::read(
                  zorozir_lv2::featureData<const LV2_Options_Option*>(features, LV2_OPTIONS__options), *map)
            : BlockLengthOptions{};
    return options.blockLengthToPrepare();
}

float toMeterLevel(float decibels)
{
    // A silent signal can read as minus infinity and an undefined one as NaN. Both become the
    // floor; a maximum alone would not dependably remove a NaN.
    return std::isfinite(decibels) ? juce::jmax(zorozir_lv2::meterFloor, decibels) : zorozir_lv2::meterFloor;
}
} // namespace

ZorozirLv2Plugin::ZorozirLv2Plugin(double rate, const LV2_URID_Map* map, const LV2_Feature* const* features)
    : processor(dynamic_cast<OstrelZorozirAudioProcessor*>(createPluginFilter()))
    , sampleRate(rate)
    , blockLengthToPrepare(blockLengthFor(map, features))
    , stateKey(mapped(map, zorozir_lv2::stateKey))
    , legacyStateKey(mapped(map, zorozir_lv2::legacyStateKey))
    , chunkType(mapped(map, LV2_ATOM__Chunk))
    , stringType(mapped(map, LV2_ATOM__String))
{
    jassert(processor != nullptr);
    processor->setPlayConfigDetails(2, 2, sampleRate, blockLengthToPrepare);

    // A port's symbol doubles as the ID of its parameter. Resolving it once here spares the audio
    // thread a lookup by name in every block.
    for (uint32_t index = 0; index < zorozir_lv2::port::count; ++index)
        if (zorozir_lv2::isParameterPort(index))
            parameters[index] = &processor->state.getParameter(zorozir_lv2::ports[index].symbol);
}

ZorozirLv2Plugin::~ZorozirLv2Plugin()
{
    // Hosts free instances on a thread of their own while JUCE's message thread may be inside one
    // of the processor's parameter updates: that thread is held while the processor goes.
    const juce::MessageManagerLock messageThreadHeld;
    processor.reset();
}

void ZorozirLv2Plugin::connectPort(uint32_t index, void* data)
{
    if (index < zorozir_lv2::port::count)
        portData[index] = data;
}

void ZorozirLv2Plugin::writePort(uint32_t index, float value)
{
    if (auto* port = static_cast<float*>(portData[index]))
        *port = value;
}

void ZorozirLv2Plugin::activate()
{
    // prepareToPlay does not itself store the rate and block size in the base class, so they are
    // set first. Latency is read afterwards, since preparing may change it.
    processor->setRateAndBufferSizeDetails(sampleRate, blockLengthToPrepare);
    processor->prepareToPlay(sampleRate, blockLengthToPrepare);
    writePort(zorozir_lv2::port::latency, (float) processor->getLatencySamples());
    applyAllPorts = true;
    startFromPortValues = true;
}

void ZorozirLv2Plugin::deactivate()
{
    processor->releaseResources();
}

void ZorozirLv2Plugin::applyChangedParameterPorts()
{
    // Clearing the flag before the ports are read keeps a request that restore makes during the
    // loop: it stays set for the next run.
    const auto all = applyAllPorts.exchange(false);
    for (uint32_t index = 0; index < zorozir_lv2::port::count; ++index)
    {
        auto* parameter = parameters[index];
        const auto* port = static_cast<const float*>(portData[index]);
        if (parameter == nullptr || port == nullptr)
            continue;

        const auto value = *port;
        // The comparison is with the last applied port value, not with the parameter. If 3 was
        // applied and the editor then sets the parameter to 5, a port still at 3 is skipped and
        // the edit survives; once the host writes 5, that is applied.
        if (!all && value == appliedPortValues[index])
            continue;
        appliedPortValues[index] = value;
        parameter->setValue(parameter->normalise(value));
    }
}

void ZorozirLv2Plugin::run(uint32_t numFrames)
{
    namespace port = zorozir_lv2::port;

    // Latency and parameters come before the early return, so a run of zero frames or without
    // audio buffers still updates them.
    writePort(port::latency, (float) processor->getLatencySamples());
    applyChangedParameterPorts();

    auto* inLeft = static_cast<const float*>(portData[port::inputLeft]);
    auto* inRight = static_cast<const float*>(portData[port::inputRight]);
    auto* outLeft = static_cast<float*>(portData[port::outputLeft]);
    auto* outRight = static_cast<float*>(portData[port::outputRight]);
    if (inLeft == nullptr || inRight == nullptr || outLeft == nullptr || outRight == nullptr ||
        numFrames == 0)
        return;

    // In place or not: the processor works on the output buffers.
    const auto bytes = (size_t) numFrames * sizeof(float);
    if (outLeft != inLeft)
        std::memmove(outLeft, inLeft, bytes);
    if (outRight != inRight)
        std::memmove(outRight, inRight, bytes);

    const auto* enabled = static_cast<const float*>(portData[port::enabled]);
    // An unconnected port counts as enabled. A connected one at 0 bypasses, while 0.5 or 1
    // processes.
    const bool bypassed = enabled != nullptr && *enabled < 0.5f;

    float* channels[] = {outLeft, outRight};
    // Refers to the host's buffers: no allocation.
    juce::AudioBuffer<float> buffer(channels, 2, (int) numFrames);
    {
        // The editor attaches its listeners under this lock, for moments only; JUCE's own
        // wrappers hold it around every block in the same way.
        const juce::ScopedLock lock(processor->getCallbackLock());
        juce::MidiBuffer noMidi;
        // This has to follow applyChangedParameterPorts, which has just put the port values into
        // the parameters. The exchange makes it happen once per activation.
        if (startFromPortValues.exchange(false))
            processor->jumpToPublishedSettings();

        if (processor->isSuspended())
            buffer.clear();
        else if (bypassed)
            processor->processBlockBypassed(buffer, noMidi);
        else
            processor->processBlock(buffer, noMidi);
    }
    writeOutputPorts(numFrames);
}

void ZorozirLv2Plugin::writeOutputPorts(uint32_t numFrames)
{
    namespace port = zorozir_lv2::port;
    const auto peakOf = [numFrames](const void* data)
    {
        // The peak is the larger of the negated minimum and the maximum: samples from -0.8 to 0.5
        // give 0.8, about -1.9 dB.
        const auto range =
            juce::FloatVectorOperations::findMinAndMax(static_cast<const float*>(data), (int) numFrames);
        return juce::Decibels::gainToDecibels(juce::jmax(-range.getStart(), range.getEnd()), -1000.0f);
    };
    writePort(port::peakLeft, toMeterLevel(peakOf(portData[port::outputLeft])));
    writePort(port::peakRight, toMeterLevel(peakOf(portData[port::outputRight])));
    writePort(port::loudness, toMeterLevel(processor->loudnessMeter.getIntegratedLoudness()));
}

LV2_State_Status ZorozirLv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    juce::MemoryBlock block;
    processor->getStateInformation(block);
    return store(handle, stateKey, block.getData(), block.getSize(), chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status ZorozirLv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    size_t size = 0;
    uint32_t type = 0, flags = 0;
    juce::MemoryBlock block;

    // The binary chunk takes precedence, and the Base64 text is looked up only when it is absent.
    // A wrong type returns before the processor is touched.
    if (const auto* data = retrieve(handle, stateKey, &size, &type, &flags))
    {
        if (type != chunkType)
            return LV2_STATE_ERR_BAD_TYPE;
        block.append(data, size);
    }
    else if (const auto* text = retrieve(handle, legacyStateKey, &size, &type, &flags))
    {
        if (type != stringType)
            return LV2_STATE_ERR_BAD_TYPE;
        // The text may or may not count its terminating zero.
        const auto* characters = static_cast<const char*>(text);
        // The search is bounded by size. Four characters stored with a zero have size 5 and give
        // length 4; without one they have size 4, nothing is found, and the length is again 4.
        const auto* end = static_cast<const char*>(std::memchr(characters, 0, size));
        const auto length = end != nullptr ? (size_t) (end - characters) : size;
        block.fromBase64Encoding(juce::String::fromUTF8(characters, (int) length));
    }
    else
    {
        return LV2_STATE_ERR_NO_PROPERTY;
    }

    processor->setStateInformation(block.getData(), (int) block.getSize());
    // The document holds parameter values too, but the host's control ports are what counts.
    applyAllPorts = true;
    return LV2_STATE_SUCCESS;
}
