#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <lv2/port-props/port-props.h>
#include <lv2/units/units.h>

#include "LilvHost.h"
#include "ZorozirParameters.h"

namespace
{
using lv2_testing::World;

struct PortFacts
{
    const char* symbol;
    const char* name;
    bool input;
    float defaultValue, minimum, maximum;
    const char* unit; // null: none
    bool toggled;
};

const PortFacts parameterPorts[] = {
    {"threshold", "Threshold", true, 0.0f, -10.0f, 0.0f, LV2_UNITS__db, false},
    {"gain", "Input Gain", true, 0.0f, -9.0f, 9.0f, LV2_UNITS__db, false},
    {"positive", "Positive Saturation", true, 0.1f, 0.1f, 2.0f, nullptr, false},
    {"negative", "Negative Saturation", true, 0.1f, 0.1f, 2.0f, nullptr, false},
    {"satenable", "Saturate", true, 1.0f, 0.0f, 1.0f, nullptr, true},
    {"enabled", "Enabled", true, 1.0f, 0.0f, 1.0f, nullptr, true},
    {"peak_left", "Output Peak Left", false, -120.0f, -120.0f, 0.0f, LV2_UNITS__db, false},
    {"peak_right", "Output Peak Right", false, -120.0f, -120.0f, 0.0f, LV2_UNITS__db, false},
};

std::string text(const LilvNode* node)
{
    return node != nullptr ? lilv_node_as_string(node) : "";
}

/** A value as a user types it: its shortest decimal text, read back as a double. */
double asTyped(float value)
{
    char text[32];
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, (double) value);
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return std::strtod(text, nullptr);
}
} // namespace

// Hosts show, automate and store control ports in the units and ranges the Turtle gives.
TEST(Lv2Ports, ControlPortsCarryTheParametersInRealUnits)
{
    World world;
    const auto* plugin = world.plugin();
    ASSERT_NE(plugin, nullptr) << "the bundle does not describe " << OSTREL_LV2_URI;

    auto* unitPredicate = world.uri(LV2_UNITS__unit);
    auto* toggled = world.uri(LV2_CORE__toggled);
    auto* integer = world.uri(LV2_CORE__integer);
    auto* inputPort = world.uri(LV2_CORE__InputPort);
    for (const auto& facts : parameterPorts)
    {
        SCOPED_TRACE(facts.symbol);
        auto* symbol = lilv_new_string(world.get(), facts.symbol);
        const auto* port = lilv_plugin_get_port_by_symbol(plugin, symbol);
        lilv_node_free(symbol);
        ASSERT_NE(port, nullptr);

        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        EXPECT_FLOAT_EQ(lilv_node_as_float(defaultValue), facts.defaultValue);
        EXPECT_FLOAT_EQ(lilv_node_as_float(minimum), facts.minimum);
        EXPECT_FLOAT_EQ(lilv_node_as_float(maximum), facts.maximum);
        // Hosts that check a typed value against the range in single precision (Audacity) take
        // the bounds as users type them: "0.1" must not fall below the minimum's float.
        EXPECT_LE((double) lilv_node_as_float(minimum), asTyped(facts.minimum));
        EXPECT_GE((double) lilv_node_as_float(maximum), asTyped(facts.maximum));
        for (auto* node : {defaultValue, minimum, maximum})
            lilv_node_free(node);

        auto* name = lilv_port_get_name(plugin, port);
        EXPECT_EQ(text(name), facts.name);
        lilv_node_free(name);
        EXPECT_EQ(lilv_port_is_a(plugin, port, inputPort), facts.input);

        auto* units = lilv_port_get_value(plugin, port, unitPredicate);
        EXPECT_EQ(text(lilv_nodes_get_first(units)), facts.unit != nullptr ? facts.unit : "");
        lilv_nodes_free(units);
        EXPECT_EQ(lilv_port_has_property(plugin, port, toggled), facts.toggled);
        EXPECT_EQ(lilv_port_has_property(plugin, port, integer), facts.toggled);
    }
}

// lv2apply and Audacity take nothing but audio and control ports; a latency port lets hosts
// compensate the oversampler's delay.
TEST(Lv2Ports, OnlyAudioAndControlPortsWithAStereoPairAndALatencyOutput)
{
    World world;
    const auto* plugin = world.plugin();
    ASSERT_NE(plugin, nullptr);

    auto* audio = world.uri(LV2_CORE__AudioPort);
    auto* control = world.uri(LV2_CORE__ControlPort);
    auto* input = world.uri(LV2_CORE__InputPort);
    int audioInputs = 0, audioOutputs = 0;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports(plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index(plugin, index);
        const bool isAudio = lilv_port_is_a(plugin, port, audio);
        EXPECT_TRUE(isAudio || lilv_port_is_a(plugin, port, control)) << "port " << index;
        if (isAudio)
            ++(lilv_port_is_a(plugin, port, input) ? audioInputs : audioOutputs);
    }
    EXPECT_EQ(audioInputs, 2);
    EXPECT_EQ(audioOutputs, 2);

    EXPECT_TRUE(lilv_plugin_has_latency(plugin));
    auto* latencySymbol = lilv_port_get_symbol(
        plugin, lilv_plugin_get_port_by_index(plugin, lilv_plugin_get_latency_port_index(plugin)));
    EXPECT_EQ(text(latencySymbol), "latency");

    // The bypass switch hosts look for.
    auto* enabledPort =
        lilv_plugin_get_port_by_designation(plugin, control, world.uri(LV2_CORE_PREFIX "enabled"));
    ASSERT_NE(enabledPort, nullptr);
    auto* enabledSymbol = lilv_port_get_symbol(plugin, enabledPort);
    EXPECT_EQ(text(enabledSymbol), "enabled");

    // Runs in a real-time thread, and in place.
    auto* optional = lilv_plugin_get_optional_features(plugin);
    EXPECT_TRUE(lilv_nodes_contains(optional, world.uri(LV2_CORE__hardRTCapable)));
    lilv_nodes_free(optional);
    // Nothing required, lv2:inPlaceBroken least of all: lv2apply gives no features at all.
    auto* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
}
