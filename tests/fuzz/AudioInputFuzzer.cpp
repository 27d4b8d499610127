// libFuzzer target: every byte string the render tool could be handed as an audio file.
//
// The bytes are opened as the tool opens a file, through a path (a memory file here): the format
// is told from the first bytes, the header read and checked, every frame read, the declared length
// compared with what is there, and the first few thousand frames rendered through the processor.
//
// With OSTREL_FUZZ_SEED_DIR set, the target first writes small real files into that folder, of
// every format and layout the tool reads, and copies the damaged files that once broke it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include <ogg/ogg.h>
#include <sndfile.h>

#include "AudioFileOpener.h"
#include "PluginProcessor.h"
#include "ProcessorSetup.h"

namespace
{
constexpr int framesRendered = 4096;
constexpr juce::int64 framesReadAtMost = 1 << 18; // a tiny compressed file may decode to hours

struct SeedFormat
{
    const char* name;
    int format, channels;
    bool withMetadata;
};

/** libsndfile numbers each Ogg stream from the clock; one fixed number, with each page's checksum
    made again, keeps the seeds the same in every run. */
void fixOggSerialNumbers(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return;
    auto* data = static_cast<unsigned char*>(bytes.getData());
    const auto size = bytes.getSize();
    constexpr size_t fixedHeaderBytes = 27, serialAt = 14, segmentCountAt = 26;
    for (size_t page = 0; page + fixedHeaderBytes <= size && std::memcmp(data + page, "OggS", 4) == 0;)
    {
        const size_t headerBytes = fixedHeaderBytes + data[page + segmentCountAt];
        if (page + headerBytes > size)
            return;
        size_t bodyBytes = 0;
        for (size_t segment = page + fixedHeaderBytes; segment < page + headerBytes; ++segment)
            bodyBytes += data[segment];
        if (page + headerBytes + bodyBytes > size)
            return;

        std::memcpy(data + page + serialAt, "OSTR", 4);
        ogg_page header{data + page, (long) headerBytes, data + page + headerBytes, (long) bodyBytes};
        ogg_page_checksum_set(&header);
        page += headerBytes + bodyBytes;
    }
    file.replaceWithData(data, size);
}

void writeSeed(const juce::File& folder, const SeedFormat& seed)
{
    SF_INFO info{};
    info.samplerate = 48000; // a rate every format takes, Opus included
    info.channels = seed.channels;
    info.format = seed.format;
    auto* file = sf_open(folder.getChildFile(seed.name).getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (file == nullptr)
        return;
    // A float file's PEAK chunk records when it was written.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    if (seed.withMetadata)
    {
        sf_set_string(file, SF_STR_TITLE, "Seed");
        sf_set_string(file, SF_STR_ARTIST, "Ostrel Audio");
        sf_set_string(file, SF_STR_COMMENT, "fuzzing seed");
    }
    std::vector<float> frames((size_t) (300 * seed.channels));
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.8f * std::sin(0.05f * (float) i);
    sf_writef_float(file, frames.data(), 300);
    sf_close(file);
    if ((seed.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG)
        fixOggSerialNumbers(folder.getChildFile(seed.name));
}

void writeSeeds(const juce::File& folder)
{
    folder.createDirectory();
    const SeedFormat seeds[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, false},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, true},
        {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 6, false},
        {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, false},
        {"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, false},
        {"f64.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, false},
        {"ext24.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 6, true},
        {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, false},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, false},
        {"msadpcm.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, false},
        {"s24.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 2, false},
        {"s16.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 2, false},
        {"s16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, true},
        {"s24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 6, false},
        {"f32.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2, false},
        {"s16.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, false},
        {"s16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, true},
        {"s24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 6, false},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, true},
        {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, false},
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, false},
    };
    for (const auto& seed : seeds)
        writeSeed(folder, seed);

    for (const auto& damaged :
         juce::File(OSTREL_DAMAGED_AUDIO_DIR).findChildFiles(juce::File::findFiles, false))
        damaged.copyFileTo(folder.getChildFile(damaged.getFileName()));
}

const ProcessorSetup& processorSetup()
{
    static const RenderOptions options;
    static juce::String setupError;
    static const ProcessorSetup setup(options, setupError);
    return setup;
}

/** A processor for the channel count: up to eight channels one made once and kept (making one
    costs far more than a run), more made for the run alone (kept, the many wide ones would hold
    hundreds of megabytes). */
OstrelZorozirAudioProcessor* processorFor(int numChannels,
                                          std::unique_ptr<OstrelZorozirAudioProcessor>& forThisRun)
{
    constexpr int widestKept = 8;
    static std::map<int, std::unique_ptr<OstrelZorozirAudioProcessor>> processors;
    if (numChannels > widestKept)
    {
        forThisRun = processorSetup().create(numChannels);
        return forThisRun.get();
    }
    auto& processor = processors[numChannels];
    if (processor == nullptr)
        processor = processorSetup().create(numChannels);
    return processor.get();
}

int memoryFile()
{
    static const int descriptor = memfd_create("fuzzed-audio", MFD_CLOEXEC);
    return descriptor;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The processors' parameters post change notices: a message manager must exist (never freed,
    // as the process ends inside libFuzzer).
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    (void) juceInitialiser;
    if (const char* seedFolder = std::getenv("OSTREL_FUZZ_SEED_DIR"))
        writeSeeds(juce::File(seedFolder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const auto descriptor = memoryFile();
    if (descriptor < 0 || ::ftruncate(descriptor, 0) != 0 ||
        ::pwrite(descriptor, data, size, 0) != (ssize_t) size)
        std::abort();

    juce::String error;
    auto source = openAudioFile("/proc/self/fd/" + std::to_string(descriptor), error);
    if (source == nullptr)
        return error.isEmpty() ? (std::abort(), 0) : 0; // a refusal always says why

    const auto channels = source->numChannels();
    if (source->framesPresent() > source->declaredFrames() || channels < 1 || channels > largestChannelCount)
        std::abort();

    std::unique_ptr<OstrelZorozirAudioProcessor> processorForThisRun;
    auto* processor = processorFor(channels, processorForThisRun);
    if (processor != nullptr)
        processor->prepareToPlay(source->sampleRate(), framesRendered);

    juce::AudioBuffer<float> piece(channels, framesRendered);
    juce::MidiBuffer midi;
    juce::int64 framesRead = 0;
    while (framesRead < framesReadAtMost)
    {
        const auto got = source->read(piece, framesRendered);
        if (got <= 0)
            break;
        if (processor != nullptr && framesRead == 0)
        {
            juce::AudioBuffer<float> block(piece.getArrayOfWritePointers(), channels, got);
            processor->processBlock(block, midi);
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < got; ++i)
                    if (!std::isfinite(block.getSample(channel, i)))
                        std::abort();
        }
        framesRead += got;
    }
    return 0;
}
