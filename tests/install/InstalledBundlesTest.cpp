// The bundles as an install placed them (`cmake --install` in install_tree_test.sh, the Linux
// tarball's install.sh in linux_tarball_test.sh), found the way hosts find them: a VST3 host
// searches its folders for bundles, an LV2 host scans its folders for plug-in URIs. HostedPlugin.h
// is compiled here with the installed paths.
#include <gtest/gtest.h>

#include "HostAudio.h"
#include "HostedPlugin.h"

namespace
{
/** A loud, clipping block through the plug-in: every sample a number within full scale, and not
    all silent once the latency has passed. */
void expectProcessesLoudNoise(juce::AudioPluginInstance& plugin)
{
    plugin.prepareToPlay(48000.0, 512);
    juce::Random random(3);
    float largest = 0.0f;
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        host_support::fillNoise(buffer, random, 4.0f);
        host_support::runHostBlock(plugin, buffer);
        EXPECT_TRUE(host_support::isFiniteAndWithinFullScale(buffer)) << "block " << block;
        largest = juce::jmax(largest, buffer.getMagnitude(0, buffer.getNumSamples()));
    }
    EXPECT_GT(largest, 0.5f);
    plugin.releaseResources();
}
} // namespace

TEST(InstalledBundles, Vst3SearchOfTheInstalledFolderFindsTheBundle)
{
    juce::VST3PluginFormat format;
    const auto found =
        format.searchPathsForPlugins(juce::FileSearchPath(OSTREL_INSTALLED_VST3_FOLDER), true, false);
    ASSERT_EQ(found.size(), 1) << found.joinIntoString(", ");
    EXPECT_EQ(juce::File(found[0]), juce::File(OSTREL_VST3_BUNDLE_PATH));

    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, found[0]);
    ASSERT_EQ(descriptions.size(), 1);
    EXPECT_EQ(descriptions[0]->name, "Ostrel Zorozir");
    EXPECT_EQ(descriptions[0]->manufacturerName, "Ostrel Audio");
    EXPECT_EQ(descriptions[0]->version, OSTREL_PROJECT_VERSION);
}

TEST(InstalledBundles, InstalledVst3LoadsAndClips)
{
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);
    expectProcessesLoudNoise(*plugin);
}

TEST(InstalledBundles, InstalledLv2IsFoundByItsUriAndClips)
{
    juce::LV2PluginFormat format;
    EXPECT_EQ(host_support::describeLv2(format).name, "Ostrel Zorozir");

    auto plugin = host_support::loadLv2();
    ASSERT_NE(plugin, nullptr);
    expectProcessesLoudNoise(*plugin);
}
