#pragma once

#include <string>

/** The LV2 bundle's Turtle files, written from the port table (source/lv2/Lv2Ports.h), the
    parameters and the factory presets. */
namespace lv2_turtle
{

struct Version
{
    int major = 0, minor = 0, micro = 0;
};

inline constexpr const char* pluginFile = "zorozir.ttl";
inline constexpr const char* presetsFile = "presets.ttl";
inline constexpr const char* uiFile = "ui.ttl";

/** Names the plug-in, its UI and every preset, and where each is described. */
std::string manifest(const std::string& binaryName);
std::string pluginDescription(const Version& version);
std::string presets();
std::string uiDescription(const std::string& binaryName);

/** The preset's name as a URI fragment: lower case letters and digits, other runs as one '-'. */
std::string presetSlug(const char* presetName);

} // namespace lv2_turtle
