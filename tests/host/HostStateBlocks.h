#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace host_support
{

/** JUCE's VST3 host saves an instance as its own XML document holding the plug-in component's
    state as base64 under "IComponent". With JUCE's VST3 client, that component state is the
    plug-in's block from getStateInformation followed by JUCE's private trailer. */
inline juce::MemoryBlock wrapPluginBlock(const juce::MemoryBlock& pluginBlock)
{
    juce::XmlElement hostState("VST3PluginState");
    hostState.createNewChildElement("IComponent")->addTextElement(pluginBlock.toBase64Encoding());
    juce::MemoryBlock hostBlock;
    juce::AudioProcessor::copyXmlToBinary(hostState, hostBlock);
    return hostBlock;
}

/** The plug-in's component state inside a host block (its own block plus JUCE's trailer). */
inline juce::MemoryBlock pluginBlockOf(const juce::MemoryBlock& hostBlock)
{
    juce::MemoryBlock pluginBlock;
    if (auto hostState =
            juce::AudioProcessor::getXmlFromBinary(hostBlock.getData(), (int) hostBlock.getSize()))
        if (auto* component = hostState->getChildByName("IComponent"))
            pluginBlock.fromBase64Encoding(component->getAllSubText());
    return pluginBlock;
}

/** The plug-in's state document inside a host block, or null. */
inline std::unique_ptr<juce::XmlElement> documentOf(const juce::MemoryBlock& hostBlock)
{
    const auto pluginBlock = pluginBlockOf(hostBlock);
    return juce::AudioProcessor::getXmlFromBinary(pluginBlock.getData(), (int) pluginBlock.getSize());
}

/** A state block laid out by hand: leading number, declared text length, text, zero byte. */
inline juce::MemoryBlock makePluginBlock(const juce::String& text, juce::uint32 declaredLength,
                                         juce::uint32 magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    out.writeInt((int) magic);
    out.writeInt((int) declaredLength);
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock makePluginBlock(const juce::String& text)
{
    return makePluginBlock(text, (juce::uint32) text.getNumBytesAsUTF8());
}

} // namespace host_support
