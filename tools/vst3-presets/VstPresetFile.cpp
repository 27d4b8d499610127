#include "VstPresetFile.h"

namespace
{
constexpr int formatVersion = 1;
constexpr int headerSize = 4 + 4 + 32 + 8;

juce::String hexOfCode(const char* code)
{
    return juce::String::toHexString(juce::ByteOrder::bigEndianInt(code)).paddedLeft('0', 8);
}
} // namespace

juce::MemoryBlock makeVstPresetFile(const juce::String& componentClassId,
                                    const juce::MemoryBlock& componentState)
{
    jassert(componentClassId.length() == 32);
    juce::MemoryOutputStream file;
    file.write("VST3", 4);
    file.writeInt(formatVersion);
    file.write(componentClassId.toRawUTF8(), 32);
    file.writeInt64(headerSize + (juce::int64) componentState.getSize()); // the chunk list

    file.write(componentState.getData(), componentState.getSize());

    file.write("List", 4);
    file.writeInt(1);
    file.write("Comp", 4);
    file.writeInt64(headerSize);
    file.writeInt64((juce::int64) componentState.getSize());
    return file.getMemoryBlock();
}

juce::String juceComponentClassId(const char* manufacturerCode, const char* pluginCode)
{
    // JUCE declares the component's ID as (0xABCDEF01, 0x9182FAEB, manufacturer, plug-in).
    return ("ABCDEF01" + juce::String("9182FAEB") + hexOfCode(manufacturerCode) + hexOfCode(pluginCode))
        .toUpperCase();
}
