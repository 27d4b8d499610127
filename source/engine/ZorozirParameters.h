#pragma once

/** The clipper's five host parameters, in host order: their IDs (the names in the state document
    and the hosts' automation lanes), display names, ranges in real units and defaults. */
namespace zorozir_parameters
{

struct Spec
{
    const char* id;
    const char* name;
    float defaultValue, minimum, maximum;
};

inline constexpr Spec threshold{"threshold", "Threshold", 0.0f, -10.0f, 0.0f};       // dB
inline constexpr Spec gain{"gain", "Input Gain", 0.0f, -9.0f, 9.0f};                 // dB
inline constexpr Spec positive{"positive", "Positive Saturation", 0.1f, 0.1f, 2.0f}; // drive factor
inline constexpr Spec negative{"negative", "Negative Saturation", 0.1f, 0.1f, 2.0f}; // drive factor
inline constexpr Spec saturate{"satenable", "Saturate", 1.0f, 0.0f, 1.0f};           // off or on

} // namespace zorozir_parameters
