#include "SndfileSink.h"

/** libsndfile's virtual I/O onto the sink's output stream. */
struct SinkIo
{
    static SndfileSink& sink(void* user) { return *static_cast<SndfileSink*>(user); }

    static sf_count_t length(void* user) { return sink(user).streamLength; }

    static sf_count_t seek(sf_count_t offset, int whence, void* user)
    {
        auto& self = sink(user);
        const auto base = whence == SEEK_CUR   ? self.stream->getPosition()
                          : whence == SEEK_END ? self.streamLength
                                               : 0;
        if (base + offset < 0)
            return -1;
        self.stream->setPosition(base + offset);
        return self.stream->getPosition();
    }

    static sf_count_t read(void*, sf_count_t, void*) { return 0; }

    static sf_count_t write(const void* data, sf_count_t count, void* user)
    {
        auto& self = sink(user);
        if (!self.stream->write(data, (size_t) count))
            return 0;
        self.streamLength = juce::jmax(self.streamLength, self.stream->getPosition());
        return count;
    }

    static sf_count_t tell(void* user) { return sink(user).stream->getPosition(); }
};

SndfileSink::SndfileSink(SafeOutputFile& outputFile, const OutputFormat& format, double sampleRate,
                         int numChannels, const AudioMetadata& metadata)
    : AudioFileSink(outputFile)
    , stream(outputFile.createStream())
    , integerSamples(format.isInteger())
{
    if (stream == nullptr)
        return;
    io.get_filelen = SinkIo::length;
    io.seek = SinkIo::seek;
    io.read = SinkIo::read;
    io.write = SinkIo::write;
    io.tell = SinkIo::tell;

    SF_INFO info{};
    info.samplerate = (int) std::lround(sampleRate);
    info.channels = numChannels;
    info.format = format.libsndfileFormat();
    file = sf_open_virtual(&io, SFM_WRITE, &info, this);
    if (file == nullptr)
    {
        problem = juce::String(sf_strerror(nullptr)).trim().trimCharactersAtEnd(".");
        return;
    }
    if (format.container == OutputFormat::Container::wav)
        sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    if (format.isLossy())
    {
        // Set before the first frame: the encoders take their settings when they start.
        if (format.container == OutputFormat::Container::mp3)
        {
            int constantBitRate = SF_BITRATE_MODE_CONSTANT;
            sf_command(file, SFC_SET_BITRATE_MODE, &constantBitRate, sizeof(constantBitRate));
        }
        auto level = format.compressionLevel();
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
    }

    // Fields the output format has no place for are left out.
    for (const auto& [field, text] : metadata.fields)
        sf_set_string(file, field, text.c_str());

    for (int channel = 0; channel < numChannels; ++channel)
        quantisers.emplace_back(format.bits(), format.dithers());
}

SndfileSink::~SndfileSink()
{
    if (file != nullptr)
        sf_close(file);
}

bool SndfileSink::write(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    if (file == nullptr)
        return false;

    const auto channels = buffer.getNumChannels();
    const auto samples = (size_t) numFrames * (size_t) channels;
    sf_count_t written = 0;
    if (integerSamples)
    {
        integers.resize(samples);
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* source = buffer.getReadPointer(channel, start);
            auto& quantiser = quantisers[(size_t) channel];
            for (int i = 0; i < numFrames; ++i)
                integers[(size_t) (i * channels + channel)] = quantiser.quantise(source[i]);
        }
        written = sf_writef_int(file, integers.data(), numFrames);
    }
    else
    {
        floats.resize(samples);
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* source = buffer.getReadPointer(channel, start);
            for (int i = 0; i < numFrames; ++i)
                floats[(size_t) (i * channels + channel)] = source[i];
        }
        written = sf_writef_float(file, floats.data(), numFrames);
    }
    if (written != numFrames && problem.isEmpty())
        problem = juce::String(sf_strerror(file)).trim().trimCharactersAtEnd(".");
    return written == numFrames;
}

bool SndfileSink::close()
{
    if (file == nullptr)
        return closedCleanly;
    closedCleanly = sf_close(file) == 0;
    file = nullptr;
    stream.reset(); // before the commit, which closes the file
    return closedCleanly;
}
