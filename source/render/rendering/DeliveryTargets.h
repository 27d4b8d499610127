#pragma once

#include <string>
#include <vector>

#include <juce_core/juce_core.h>

/** A loudness target and true-peak ceiling that a service or a broadcast body publishes, which a
    master is rendered to with --deliver. */
struct DeliveryTarget
{
    const char* name;        // on the command line: short, lowercase, e.g. "spotify"
    const char* shownName;   // in lists and reports, e.g. "Spotify"
    double integratedLufs;   // integrated loudness, LUFS (LKFS in ATSC's terms)
    double ceilingDbtp;      // highest true peak, dBTP
    const char* publishedIn; // where the figures come from, short
};

/** The published delivery targets, in the order --list-deliveries and the guide show them. */
namespace delivery_targets
{

const std::vector<DeliveryTarget>& all();

/** The target of this command-line name, compared without regard to case; nullptr when there is
    none. */
const DeliveryTarget* find(const std::string& name);

/** What --list-deliveries prints: one line per target, in aligned columns (name, loudness,
    ceiling, shown name and where it is published). */
juce::String listText();

} // namespace delivery_targets
