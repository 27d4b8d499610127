#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ZorozirParameters.h"

/** The LV2 plug-in's ports, in index order: what the Turtle generator describes, the plug-in
    connects and the UI writes. The control inputs are the parameters themselves, in real units. */
namespace zorozir_lv2
{

enum class PortKind
{
    audioInput,
    audioOutput,
    controlInput,
    controlOutput
};

enum class Unit
{
    none,
    decibels,
    lufs,
    frames
};

struct Port
{
    const char* symbol;
    const char* name;
    PortKind kind;
    float defaultValue, minimum, maximum;
    Unit unit;
    bool toggled = false;
    bool integer = false;
    bool reportsLatency = false;
    bool bypassSwitch = false; // lv2:enabled: 0 plays the input, delayed by the latency
};

// The level the meter outputs show for silence and anything quieter (dBFS and LUFS).
inline constexpr float meterFloor = -120.0f;

constexpr Port audio(const char* symbol, const char* name, PortKind kind)
{
    return {symbol, name, kind, 0.0f, 0.0f, 0.0f, Unit::none};
}

constexpr Port parameter(const zorozir_parameters::Spec& spec, Unit unit, bool toggled = false)
{
    return {spec.id, spec.name, PortKind::controlInput, spec.defaultValue, spec.minimum, spec.maximum, unit,
            toggled, toggled};
}

constexpr Port meter(const char* symbol, const char* name, Unit unit)
{
    return {symbol, name, PortKind::controlOutput, meterFloor, meterFloor, 0.0f, unit};
}

namespace port
{
enum : uint32_t
{
    inputLeft,
    inputRight,
    outputLeft,
    outputRight,
    threshold,
    gain,
    positive,
    negative,
    saturate,
    enabled,
    latency,
    peakLeft,
    peakRight,
    loudness,
    count
};
} // namespace port

inline constexpr Port ports[] = {
    audio("in_left", "Input Left", PortKind::audioInput),
    audio("in_right", "Input Right", PortKind::audioInput),
    audio("out_left", "Output Left", PortKind::audioOutput),
    audio("out_right", "Output Right", PortKind::audioOutput),
    parameter(zorozir_parameters::threshold, Unit::decibels),
    parameter(zorozir_parameters::gain, Unit::decibels),
    parameter(zorozir_parameters::positive, Unit::none),
    parameter(zorozir_parameters::negative, Unit::none),
    parameter(zorozir_parameters::saturate, Unit::none, true),
    // Hosts bypass through this port; the plug-in then keeps the delay, so a bypassed track stays
    // aligned with the others.
    {"enabled", "Enabled", PortKind::controlInput, 1.0f, 0.0f, 1.0f, Unit::none, true, true, false, true},
    // The maximum is far above the oversampler's delay; hosts only read it.
    {"latency", "Latency", PortKind::controlOutput, 0.0f, 0.0f, 4096.0f, Unit::frames, false, true, true},
    meter("peak_left", "Output Peak Left", Unit::decibels),
    meter("peak_right", "Output Peak Right", Unit::decibels),
    meter("loudness", "Integrated Loudness", Unit::lufs),
};

static_assert(sizeof(ports) / sizeof(ports[0]) == port::count, "one port description for each index");

constexpr bool sameText(const char* a, const char* b)
{
    for (; *a != 0 && *a == *b; ++a, ++b)
    {
    }
    return *a == *b;
}

static_assert(sameText(ports[port::threshold].symbol, zorozir_parameters::threshold.id) &&
                  sameText(ports[port::gain].symbol, zorozir_parameters::gain.id) &&
                  sameText(ports[port::positive].symbol, zorozir_parameters::positive.id) &&
                  sameText(ports[port::negative].symbol, zorozir_parameters::negative.id) &&
                  sameText(ports[port::saturate].symbol, zorozir_parameters::saturate.id),
              "the parameter port indices name their parameters");

constexpr bool isParameterPort(uint32_t index)
{
    return index < port::count && ports[index].kind == PortKind::controlInput && !ports[index].bypassSwitch;
}

/** The index of the control input for a parameter ID, or port::count when there is none. */
inline uint32_t parameterPortIndex(const char* parameterID)
{
    for (uint32_t index = 0; index < port::count; ++index)
        if (isParameterPort(index) && std::strcmp(ports[index].symbol, parameterID) == 0)
            return index;
    return port::count;
}

} // namespace zorozir_lv2
