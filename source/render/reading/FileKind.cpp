#include "FileKind.h"

#include <cstring>

namespace
{
struct Signature
{
    size_t offset;
    const char* bytes;
    const char* kind;
};

// The kinds studios most often hand over, and those that look like audio but are not read here.
const Signature signatures[] = {
    {8, "WAVE", "a WAV file"},
    {8, "AIFF", "an AIFF file"},
    {8, "AIFC", "an AIFF-C file"},
    {0, "RF64", "an RF64 file"},
    {0, "BW64", "a BW64 file"},
    {0, "riff", "a Wave64 file"},
    {0, "caff", "a CAF file"},
    {0, "fLaC", "a FLAC file"},
    {0, "OggS", "an Ogg file"},
    {0, "ID3", "an MP3 file"},
    {4, "ftyp", "an MPEG-4 file (AAC or ALAC audio, which this tool does not read)"},
    {0, "wvpk", "a WavPack file (which this tool does not read)"},
    {0, "MAC ", "a Monkey's Audio file (which this tool does not read)"},
    {0, "\x1a\x45\xdf\xa3", "a Matroska or WebM file (which this tool does not read)"},
    {0, "\x30\x26\xb2\x75", "a Windows Media file (which this tool does not read)"},
    {0, ".snd", "an AU file"},
    {0, "RIFF", "a RIFF file that is not WAV"},
    {0, "FORM", "an IFF file that is not AIFF"},
};
} // namespace

juce::String describeFileKind(const void* head, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(head);
    for (const auto& signature : signatures)
    {
        const auto length = std::strlen(signature.bytes);
        if (size >= signature.offset + length &&
            std::memcmp(bytes + signature.offset, signature.bytes, length) == 0)
            return signature.kind;
    }
    // An MPEG audio frame without an ID3 tag starts with eleven set bits.
    if (size >= 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0)
        return "an MPEG audio file";
    return {};
}
