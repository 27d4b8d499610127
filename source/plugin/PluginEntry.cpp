#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace
{
/** The processor as the plug-in formats load it: the signal engine, which has no editor of its
    own, with the clipper's editor added. */
class OstrelZorozirPlugin final : public OstrelZorozirAudioProcessor
{
public:
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override
    {
        return new OstrelZorozirAudioProcessorEditor(*this);
    }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstrelZorozirPlugin();
}
