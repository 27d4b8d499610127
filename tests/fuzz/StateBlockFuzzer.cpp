// libFuzzer target: every byte string a host could hand to setStateInformation.
//
// The processor registers one of every state object kind, so that the whole loader runs. After
// each load the state is written again and checked: processing is not left suspended and every
// value is finite.
//
// With OSTREL_FUZZ_SEED_DIR set, the target first writes real state blocks into that folder to
// seed the corpus.
#include <cstdint>
#include <cstdlib>

#include "EveryStateObjectProcessor.h"

namespace
{
juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
EveryStateObjectProcessor* processor = nullptr;

void writeSeed(const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    folder.getChildFile(name).replaceWithData(block.getData(), block.getSize());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Kept for the whole run and never destroyed: at exit JUCE's own statics are gone already.
    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    processor = new EveryStateObjectProcessor();

    if (auto* seedDirectory = std::getenv("OSTREL_FUZZ_SEED_DIR"))
    {
        const juce::File folder(seedDirectory);
        folder.createDirectory();
        juce::MemoryBlock block;
        processor->getStateInformation(block);
        writeSeed(folder, "fresh.block", block);

        processor->populate();
        processor->getStateInformation(block);
        writeSeed(folder, "populated.block", block);

        processor->sample.isWav = false;
        processor->getStateInformation(block);
        writeSeed(folder, "populated-flac.block", block);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;

    processor->setStateInformation(data, (int) size);

    if (processor->isSuspended())
        std::abort();
    for (auto* parameter : processor->getParameters())
        if (!std::isfinite(parameter->getValue()))
            std::abort();

    juce::MemoryBlock written;
    processor->getStateInformation(written);
    return 0;
}
