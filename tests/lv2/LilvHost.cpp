#include "LilvHost.h"

#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/state/state.h>

namespace lv2_testing
{

UridMap::UridMap()
{
    mapFeatureData.handle = this;
    mapFeatureData.map = [](LV2_URID_Map_Handle handle, const char* uri)
    { return static_cast<UridMap*>(handle)->map(uri); };
    unmapFeatureData.handle = this;
    unmapFeatureData.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid)
    { return static_cast<UridMap*>(handle)->unmap(urid); };
}

LV2_URID UridMap::map(const char* uri)
{
    const auto [position, added] = ids.emplace(uri, (LV2_URID) ids.size() + 1);
    if (added)
        uris.push_back(std::make_unique<std::string>(uri));
    return position->second;
}

const char* UridMap::unmap(LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

const char* nameOf(BlockOptions options)
{
    switch (options)
    {
        case BlockOptions::none:
            return "no options";
        case BlockOptions::fourBytes:
            return "4-byte atom:Int";
        case BlockOptions::eightBytes:
            return "8-byte atom:Long";
        case BlockOptions::intOfEight:
            return "8-byte atom:Int";
    }
    return "";
}

World::World()
    : world(lilv_world_new())
{
    auto* bundle = lilv_new_file_uri(world, nullptr, OSTREL_LV2_BUNDLE_PATH "/");
    lilv_world_load_specifications(world);
    lilv_world_load_plugin_classes(world);
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    zorozir = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri(OSTREL_LV2_URI));
}

World::~World()
{
    for (auto* node : nodes)
        lilv_node_free(node);
    lilv_world_free(world);
}

LilvNode* World::uri(const char* text)
{
    nodes.push_back(lilv_new_uri(world, text));
    return nodes.back();
}

Instance::Instance(World& hostWorld, double sampleRate, BlockOptions blockOptions, int maxBlockLength,
                   bool processInPlace)
    : world(hostWorld)
    , inPlace(processInPlace)
{
    auto& urids = world.urids;
    mapFeature = {LV2_URID__map, &urids.mapFeatureData};
    unmapFeature = {LV2_URID__unmap, &urids.unmapFeatureData};
    features = {&mapFeature, &unmapFeature};

    maxInt = maxBlockLength;
    maxLong = maxBlockLength;
    if (blockOptions != BlockOptions::none)
    {
        const auto key = urids.map(LV2_BUF_SIZE__maxBlockLength);
        const auto intType = urids.map(LV2_ATOM__Int), longType = urids.map(LV2_ATOM__Long);
        if (blockOptions == BlockOptions::fourBytes)
            options.push_back({LV2_OPTIONS_INSTANCE, 0, key, sizeof maxInt, intType, &maxInt});
        else
            options.push_back({LV2_OPTIONS_INSTANCE, 0, key, sizeof maxLong,
                               blockOptions == BlockOptions::eightBytes ? longType : intType, &maxLong});
        options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        optionsFeature = {LV2_OPTIONS__options, options.data()};
        features.push_back(&optionsFeature);
    }
    features.push_back(nullptr);

    instance = lilv_plugin_instantiate(world.plugin(), sampleRate, features.data());
    if (instance == nullptr)
        return;

    const auto numPorts = lilv_plugin_get_num_ports(world.plugin());
    controls.assign(numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float(world.plugin(), nullptr, nullptr, controls.data());
    for (uint32_t port = 0; port < numPorts; ++port)
        if (std::isnan(controls[port]))
            controls[port] = 0.0f;

    auto* controlPort = world.uri(LV2_CORE__ControlPort);
    for (uint32_t port = 0; port < numPorts; ++port)
        if (lilv_port_is_a(world.plugin(), lilv_plugin_get_port_by_index(world.plugin(), port), controlPort))
            lilv_instance_connect_port(instance, port, &controls[port]);
}

Instance::~Instance()
{
    if (instance != nullptr)
        lilv_instance_free(instance);
}

void Instance::activate()
{
    lilv_instance_activate(instance);
}

uint32_t Instance::indexOf(const char* symbol) const
{
    auto* name = lilv_new_string(world.get(), symbol);
    const auto* port = lilv_plugin_get_port_by_symbol(world.plugin(), name);
    lilv_node_free(name);
    return port != nullptr ? lilv_port_get_index(world.plugin(), port) : UINT32_MAX;
}

void Instance::setControl(const char* symbol, float value)
{
    controls.at(indexOf(symbol)) = value;
}

float Instance::control(const char* symbol) const
{
    return controls.at(indexOf(symbol));
}

juce::AudioBuffer<float> Instance::process(const juce::AudioBuffer<float>& input,
                                           const std::vector<int>& blockLengths)
{
    const auto numSamples = input.getNumSamples();
    juce::AudioBuffer<float> output(2, numSamples);
    size_t next = 0;
    for (int start = 0; start < numSamples;)
    {
        const auto length = std::min(blockLengths[next++ % blockLengths.size()], numSamples - start);
        left.assign(input.getReadPointer(0, start), input.getReadPointer(0, start) + length);
        right.assign(input.getReadPointer(1, start), input.getReadPointer(1, start) + length);
        outLeft.assign((size_t) length, 0.0f);
        outRight.assign((size_t) length, 0.0f);
        auto* leftOut = inPlace ? left.data() : outLeft.data();
        auto* rightOut = inPlace ? right.data() : outRight.data();
        lilv_instance_connect_port(instance, 0, left.data());
        lilv_instance_connect_port(instance, 1, right.data());
        lilv_instance_connect_port(instance, 2, leftOut);
        lilv_instance_connect_port(instance, 3, rightOut);
        lilv_instance_run(instance, (uint32_t) length);
        output.copyFrom(0, start, leftOut, length);
        output.copyFrom(1, start, rightOut, length);
        start += length;
    }
    return output;
}

LilvState* Instance::saveState()
{
    return lilv_state_new_from_instance(
        world.plugin(), instance, &world.urids.mapFeatureData, nullptr, nullptr, nullptr, nullptr,
        [](const char* symbol, void* data, uint32_t* size, uint32_t* type) -> const void*
        {
            auto& self = *static_cast<Instance*>(data);
            *size = sizeof(float);
            *type = self.world.urids.map(LV2_ATOM__Float);
            return &self.controls.at(self.indexOf(symbol));
        },
        this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
}

void Instance::restoreState(const LilvState* state)
{
    lilv_state_restore(
        state, instance,
        [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
        {
            auto& self = *static_cast<Instance*>(data);
            if (size == sizeof(float) && type == self.world.urids.map(LV2_ATOM__Float))
                self.controls.at(self.indexOf(symbol)) = *static_cast<const float*>(value);
        },
        this, 0, features.data());
}

Instance::Properties Instance::saveProperties()
{
    Properties saved;
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (state == nullptr)
        return saved;

    struct Store
    {
        UridMap& urids;
        Properties& saved;
    } store{world.urids, saved};
    state->save(
        lilv_instance_get_handle(instance),
        [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
        {
            auto& self = *static_cast<Store*>(handle);
            self.saved[self.urids.unmap(key)] = {self.urids.unmap(type),
                                                 std::string(static_cast<const char*>(value), size)};
            return LV2_STATE_SUCCESS;
        },
        &store, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    return saved;
}

LV2_State_Status Instance::restoreProperties(const Properties& properties)
{
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    struct Retrieve
    {
        UridMap& urids;
        const Properties& properties;
    } retrieve{world.urids, properties};
    return state->restore(
        lilv_instance_get_handle(instance),
        [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
           uint32_t* flags) -> const void*
        {
            auto& self = *static_cast<Retrieve*>(handle);
            const auto found = self.properties.find(self.urids.unmap(key));
            if (found == self.properties.end())
                return nullptr;
            *size = found->second.value.size();
            *type = self.urids.map(found->second.type.c_str());
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return found->second.value.data();
        },
        &retrieve, 0, features.data());
}

} // namespace lv2_testing
