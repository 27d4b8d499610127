#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <juce_audio_basics/juce_audio_basics.h>

/** A small LV2 host on lilv, for tests: loads the built bundle, finds the plug-in by URI, and runs
    instances the way hosts do. */
namespace lv2_testing
{

/** URIs to numbers, as a host's urid:map and urid:unmap feature. */
class UridMap
{
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;

    LV2_URID_Map mapFeatureData{};
    LV2_URID_Unmap unmapFeatureData{};

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::unique_ptr<std::string>> uris;
};

/** How a host announces its block lengths, if at all. */
enum class BlockOptions
{
    none,       // no options feature (lv2apply, older hosts)
    fourBytes,  // atom:Int of 4 bytes, as buf-size says
    eightBytes, // atom:Long of 8 bytes
    intOfEight, // atom:Int that is 8 bytes long, as Audacity passes it
};

const char* nameOf(BlockOptions options);

class World
{
public:
    World();
    ~World();

    LilvWorld* get() const { return world; }
    /** Null when the built bundle does not describe the plug-in. */
    const LilvPlugin* plugin() const { return zorozir; }
    LilvNode* uri(const char* text);
    UridMap urids;

private:
    LilvWorld* world = nullptr;
    const LilvPlugin* zorozir = nullptr;
    std::vector<LilvNode*> nodes;
};

/** One instance with every port connected: stereo buffers in and out (or the same ones, in
    place), and a float for each control port. */
class Instance
{
public:
    Instance(World& world, double sampleRate, BlockOptions options, int maxBlockLength, bool inPlace = false);
    ~Instance();

    bool valid() const { return instance != nullptr; }
    void activate();
    void setControl(const char* symbol, float value);
    float control(const char* symbol) const;
    /** Runs the whole signal in blocks of the given lengths, cycling through them. */
    juce::AudioBuffer<float> process(const juce::AudioBuffer<float>& input,
                                     const std::vector<int>& blockLengths);
    /** The instance's state, as a host saves it; null if the plug-in saves none. */
    LilvState* saveState();
    void restoreState(const LilvState* state);
    LilvInstance* get() const { return instance; }

    /** A property as the plug-in's state interface stores it: its type's URI and its bytes. */
    struct Property
    {
        std::string type;
        std::string value;
    };
    using Properties = std::map<std::string, Property>;
    /** Calls the plug-in's own save and restore with these properties, as a host's store would. */
    Properties saveProperties();
    LV2_State_Status restoreProperties(const Properties& properties);

private:
    uint32_t indexOf(const char* symbol) const;

    World& world;
    LilvInstance* instance = nullptr;
    bool inPlace;
    std::vector<float> controls;
    std::vector<float> left, right, outLeft, outRight;
    int32_t maxInt = 0;
    int64_t maxLong = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{}, unmapFeature{}, optionsFeature{};
    std::vector<const LV2_Feature*> features;
};

} // namespace lv2_testing
