#include "CommandLine.h"

#include "DeliveryTargets.h"
#include "FactoryPresets.h"
#include "NumberText.h"
#include "PathChecks.h"

namespace
{
bool readNumber(const juce::String& text, float& number)
{
    const auto trimmed = text.trim();
    if (!ostrel::isDecimalNumber(trimmed))
        return false;
    number = (float) ostrel::readDouble(trimmed);
    return std::isfinite(number);
}

/** Reads "--name VALUE" as a number within [low, high]. */
bool readRanged(const juce::String& name, const juce::String& value, float low, float high,
                std::optional<float>& target, juce::String& error)
{
    float number = 0.0f;
    if (!readNumber(value, number) || number < low || number > high)
    {
        error = name + " takes a number from " + juce::String(low) + " to " + juce::String(high) + ", not '" +
                value + "'";
        return false;
    }
    target = number;
    return true;
}

bool readWholeNumber(const juce::String& name, const juce::String& value, int low, int high, int& target,
                     juce::String& error)
{
    const auto trimmed = value.trim();
    const auto number = ostrel::readInt64(trimmed);
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789") || number < low || number > high)
    {
        error = name + " takes a whole number from " + juce::String(low) + " to " + juce::String(high) +
                ", not '" + value + "'";
        return false;
    }
    target = (int) number;
    return true;
}

const juce::StringArray optionsWithValues{"-o",
                                          "--output",
                                          "--threshold",
                                          "--gain",
                                          "--positive",
                                          "--negative",
                                          "--saturate",
                                          "--block",
                                          "--load-state",
                                          "--save-state",
                                          "--jobs",
                                          "--json",
                                          "--target-lufs",
                                          "--format",
                                          "--bits",
                                          "--dither",
                                          "--max-true-peak",
                                          "--files-from",
                                          "--json-lines",
                                          "--plot",
                                          "--delta",
                                          "--quality",
                                          "--preset",
                                          "--ceiling",
                                          "--rate",
                                          "--album-anchor",
                                          "--deliver"};
} // namespace

juce::String command_line::usage()
{
    return "Usage: ostrel-render [options] [INPUT...]\n"
           "\n"
           "Runs audio files through Ostrel Zorozir at each file's own rate (or --rate) and writes the\n"
           "results as WAV, FLAC, AIFF, Wave64, MP3, Ogg Vorbis or Opus. It reads what libsndfile\n"
           "reads: WAV of any sample format, RF64,\n"
           "Wave64, AIFF and AIFF-C, CAF, FLAC, Ogg Vorbis, Opus, MP3 and more. The output is lined up\n"
           "with the input: the plug-in's latency of\n"
           "64 samples is removed and the tail flushed. The oversampler's delay is 64.25 samples, so the\n"
           "output still lags the input by a quarter of a sample: a null test against the input leaves\n"
           "a residue (a 2 kHz tone at 48 kHz, about 24 dB below it; 6 dB more per octave). Without\n"
           "INPUT it renders a built-in demo signal (transients over a tone, peaking above 0 dBFS).\n"
           "\n"
           "An INPUT may be a folder: its audio files are rendered, not those in folders inside it.\n"
           "With more than one input, -o names a folder (created if missing); each output keeps its\n"
           "input's name, ending in -zorozir.wav (or the extension of --format).\n"
           "\n"
           "Options:\n"
           "  -o, --output PATH      file to write, or folder to write into (default: NAME-zorozir.wav\n"
           "                         in the current folder); an existing file is replaced only when\n"
           "                         the render succeeded, and never when it is one of the inputs\n"
           "  --threshold DB         clipping threshold, -10 to 0 dB (default 0)\n"
           "  --gain DB              input gain, -9 to 9 dB (default 0)\n"
           "  --positive DRIVE       positive saturation, 0.1 to 2 (default 0.1)\n"
           "  --negative DRIVE       negative saturation, 0.1 to 2 (default 0.1)\n"
           "  --saturate on|off      saturating curve before the clipper (default on)\n"
           "  --preset NAME          start from a factory preset (see --list-presets); the options\n"
           "                         above override its values\n"
           "  --target-lufs LUFS     choose the input gain that brings the output's integrated\n"
           "                         loudness to LUFS (-60 to 0), within 0.1 LU; see below\n"
           "  --ceiling DB           bring each output's true peak to DB dBTP (-20 to 0) or under it\n"
           "                         by a trim after the clipper, which only lowers; see below\n"
           "  --deliver NAME         start from a published target: its loudness as --target-lufs and\n"
           "                         its true peak as --ceiling (see --list-deliveries); the options\n"
           "                         override its values\n"
           "  --album                in a batch, one input gain and one trim for every file, so that\n"
           "                         they keep their levels relative to each other; needs\n"
           "                         --target-lufs, --ceiling or --deliver; see below\n"
           "  --album-anchor album|loudest\n"
           "                         the album's loudness is that of its files as one programme\n"
           "                         (default), or that of its loudest file\n"
           "  --max-true-peak DB     check each output's true peak against a ceiling of DB dBTP\n"
           "                         (-20 to 0); a file over it is written and reported; see below\n"
           "  --rate HZ              deliver at HZ (8000 to 384000), resampled before the clipper\n"
           "                         (libsoxr, very high quality); see below\n"
           "  --load-state FILE      start from a state document (XML, as the plug-in saves it)\n"
           "  --save-state FILE      write the settings used as a state document (one input only)\n"
           "  --json FILE            also write the report, per file and for the batch, as JSON\n"
           "  --plot PATH.png        also draw the render as a picture, 1600 x 900: peak envelopes,\n"
           "                         short-term loudness and clipping over time (in a batch,\n"
           "                         --plot FOLDER: one picture per file, named after its output)\n"
           "  --delta PATH           also write what the clipper takes away: the input through the\n"
           "                         same filters minus the output, in the output's format (in a\n"
           "                         batch, --delta FOLDER: one per file, NAME-zorozir-delta.wav)\n"
           "  --json-lines PATH      write each file's report as a line of JSON as soon as the file\n"
           "                         is done (- for standard output, the report then going to\n"
           "                         standard error): the lines of a batch split in parts join\n"
           "                         by concatenation\n"
           "  --files-from FILE      also render the files listed in FILE (- for standard input),\n"
           "                         one a line; always a batch, so -o names a folder\n"
           "  --null                 the list of --files-from separates names by NUL bytes\n"
           "                         (find -print0), for names that hold line breaks\n"
           "  --jobs N               files rendered at once, 1 to 256 (default: one per core)\n"
           "  --allow-truncated      render input that is cut short or damaged as far as it goes,\n"
           "                         instead of failing\n"
           "  --reference-meter      measure loudness and true peak with libebur128 itself (default:\n"
           "                         meters of ours, with the same figures, several times faster)\n"
           "  --block N              host block size, 1 to 65536 (default 512)\n"
           "  --format FORMAT        wav, flac, aiff, w64, mp3, ogg (Vorbis) or opus; needed when the\n"
           "                         output's name does not end in .wav, .flac, .aif, .aiff, .w64,\n"
           "                         .mp3, .ogg or .opus (default: from that ending; wav for outputs\n"
           "                         named by the tool); a WAV whose data would pass 4 GB is written\n"
           "                         as RF64\n"
           "  --quality Q            MP3, Ogg Vorbis and Opus: 0 (smallest) to 10 (best); default 10\n"
           "                         for MP3 (320 kbps, constant bit rate), 8 for Vorbis and 5 for\n"
           "                         Opus (both about 256 kbps in stereo)\n"
           "  --bits BITS            16, 24, 32 or 32f (32-bit float); default 24; FLAC 16 or 24;\n"
           "                         not for MP3, Ogg Vorbis and Opus, which encode from float\n"
           "  --dither tpdf|none     dither of integer output (default tpdf)\n"
           "  --float                the same as --bits 32f\n"
           "  --verbose              let the audio libraries' own messages (such as the MP3\n"
           "                         decoder's notes on damaged frames) through to standard error\n"
           "  --list-presets         list the factory presets and their settings\n"
           "  --list-deliveries      list the published targets --deliver knows\n"
           "  --version              show the versions of this tool and of the libraries it runs with\n"
           "  -h, --help             show this text\n"
           "  --                     what follows is an input, even if it starts with -\n"
           "\n"
           "--preset and the parameter options are applied after --load-state.\n"
           "\n"
           "Lossy outputs (MP3, Ogg Vorbis, Opus) are read back after encoding, and the output's\n"
           "loudness and peaks are measured on the decoded file as delivered, since encoding raises\n"
           "peaks; the encoder's delay is left out, so the figures line up. MP3 holds 8000 to 48000 Hz\n"
           "(the MPEG rates) and one or two channels, Opus 8000, 12000, 16000, 24000 or 48000 Hz: a\n"
           "file at another rate is resampled to the nearest rate the format holds (Opus 48000 Hz;\n"
           "MP3 44100 Hz from 88200 or 176400 Hz, 48000 Hz from 96000 or 192000 Hz), and the report\n"
           "says so; a --rate the format cannot hold is refused before any work.\n"
           "\n"
           "Rate: with --rate, or for a lossy format as above, the input is resampled before the\n"
           "clipper, so that the clipping and the true-peak ceiling hold at the rate delivered.\n"
           "\n"
           "Loudness target: the file is rendered as trials, which measure the output without writing\n"
           "anything. The first trial uses the gain given (or 0 dB); the second moves the gain by the\n"
           "distance to the target, dB for LU; later ones interpolate between the trials closest to\n"
           "the target, usually reaching it in two to four trials. The file is then rendered with the\n"
           "gain found and written, and the gain is printed. When the target lies beyond what -9 to\n"
           "+9 dB reach, the file is rendered at the nearer end and the exit status is 1.\n"
           "\n"
           "Report: integrated loudness, loudness range and maximum short-term loudness (EBU R 128),\n"
           "sample peak and true peak, of input and output, measured with libebur128; the share of\n"
           "samples that reached the clipper; and, on a line of its own, the plug-in meter's reading\n"
           "of the output, the figure its editor shows (0.1 LU steps, part-empty first window).\n"
           "\n"
           "Ceiling: with --ceiling, a trial render measures the output's true peak, and an output\n"
           "over the ceiling is trimmed after the clipper to 0.05 dB under it (a file under it keeps\n"
           "its level). With --target-lufs as well, the gain and the trim are found together: the\n"
           "loudness after the trim reaches the target, the clipper taking away the peaks the trim\n"
           "would otherwise cost. When the target is too loud for the ceiling even at +9 dB of gain,\n"
           "the file fails, naming the loudest it reaches under the ceiling, and nothing is written.\n"
           "A lossy output is measured as decoded and, where the encoder moved its peaks or its\n"
           "loudness, encoded again with the levels corrected: to a true peak within 0.1 dB under\n"
           "the ceiling, or with a target, at or under it and the loudness within 0.1 LU. One the\n"
           "encoder still takes over the ceiling fails. The report gives the trim and the passes.\n"
           "\n"
           "Album: with --album, every file of the batch is rendered at one gain with one trim,\n"
           "found by trial renders of the whole album: the album's loudness (or its loudest file's)\n"
           "reaches the target, and its highest true peak meets the ceiling.\n"
           "\n"
           "True-peak check: with --max-true-peak, an output above the ceiling is reported as \"over\n"
           "the -1.0 dBTP limit by 0.6 dB\" (in the report, the batch table and the JSON); with\n"
           "--target-lufs as well, the report says when the target and the ceiling cannot both be met\n"
           "with the settings given.\n"
           "\n"
           "Exit status: 0 when every file was rendered (and reached the target, within the ceiling),\n"
           "1 when any failed (or missed the target or the ceiling), 2 for a mistake on the command\n"
           "line.\n";
}

std::optional<RenderOptions> command_line::parse(const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;
    bool onlyInputsFollow = false;
    int quality = 0;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (onlyInputsFollow || argument == "-" || !argument.startsWith("-"))
        {
            options.inputs.push_back(path_checks::absolutePath(argument));
            continue;
        }
        if (argument == "--")
        {
            onlyInputsFollow = true;
            continue;
        }

        const auto takesValue = optionsWithValues.contains(argument);
        if (takesValue && i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return std::nullopt;
        }
        const auto value = takesValue ? arguments[++i] : juce::String();
        if (takesValue && value.isEmpty())
        {
            error = argument + " needs a value";
            return std::nullopt;
        }

        if (argument == "-h" || argument == "--help")
            options.showHelp = true;
        else if (argument == "--version")
            options.showVersion = true;
        else if (argument == "--list-presets")
            options.listPresets = true;
        else if (argument == "--list-deliveries")
            options.listDeliveries = true;
        else if (argument == "--deliver")
        {
            const auto* target = delivery_targets::find(value.trim().toStdString());
            if (target == nullptr)
            {
                error = "no delivery is named '" + value + "' (see --list-deliveries)";
                return std::nullopt;
            }
            options.delivery = target->name;
        }
        else if (argument == "--ceiling")
        {
            if (!readRanged(argument, value, -20.0f, 0.0f, options.ceilingDb, error))
                return std::nullopt;
        }
        else if (argument == "--rate")
        {
            int rate = 0;
            if (!readWholeNumber(argument, value, 8000, 384000, rate, error))
                return std::nullopt;
            options.rate = rate;
        }
        else if (argument == "--album")
            options.album = true;
        else if (argument == "--album-anchor")
        {
            const auto word = value.trim().toLowerCase();
            if (word != "album" && word != "loudest")
            {
                error = "--album-anchor takes album or loudest, not '" + value + "'";
                return std::nullopt;
            }
            options.albumAnchor =
                word == "album" ? RenderOptions::AlbumAnchor::album : RenderOptions::AlbumAnchor::loudest;
        }
        else if (argument == "--verbose")
            options.verbose = true;
        else if (argument == "--preset")
        {
            const auto* preset = factory_presets::find(value.toStdString());
            if (preset == nullptr)
            {
                error = "no preset is named '" + value + "' (see --list-presets)";
                return std::nullopt;
            }
            options.preset = preset->name;
        }
        else if (argument == "--quality")
        {
            if (!readWholeNumber(argument, value, 0, OutputFormat::highestQuality, quality, error))
                return std::nullopt;
            options.quality = quality;
        }
        else if (argument == "-o" || argument == "--output")
            options.output = path_checks::absolutePath(value);
        else if (argument == "--threshold")
        {
            if (!readRanged(argument, value, -10.0f, 0.0f, options.thresholdDb, error))
                return std::nullopt;
        }
        else if (argument == "--gain")
        {
            if (!readRanged(argument, value, -9.0f, 9.0f, options.gainDb, error))
                return std::nullopt;
        }
        else if (argument == "--positive")
        {
            if (!readRanged(argument, value, 0.1f, 2.0f, options.positiveDrive, error))
                return std::nullopt;
        }
        else if (argument == "--negative")
        {
            if (!readRanged(argument, value, 0.1f, 2.0f, options.negativeDrive, error))
                return std::nullopt;
        }
        else if (argument == "--target-lufs")
        {
            if (!readRanged(argument, value, -60.0f, 0.0f, options.targetLufs, error))
                return std::nullopt;
        }
        else if (argument == "--max-true-peak")
        {
            if (!readRanged(argument, value, -20.0f, 0.0f, options.maxTruePeakDb, error))
                return std::nullopt;
        }
        else if (argument == "--saturate")
        {
            const auto word = value.trim().toLowerCase();
            if (word != "on" && word != "off")
            {
                error = "--saturate takes on or off, not '" + value + "'";
                return std::nullopt;
            }
            options.saturate = word == "on";
        }
        else if (argument == "--block")
        {
            if (!readWholeNumber(argument, value, 1, 65536, options.blockSize, error))
                return std::nullopt;
        }
        else if (argument == "--jobs")
        {
            if (!readWholeNumber(argument, value, 1, 256, options.jobs, error))
                return std::nullopt;
        }
        else if (argument == "--float")
        {
            options.encoding = OutputFormat::Encoding::float32;
            options.sampleFormatGiven = true;
        }
        else if (argument == "--format")
        {
            options.format = OutputFormat::containerNamed(value);
            if (!options.format)
            {
                error = "--format takes wav, flac, aiff, w64, mp3, ogg or opus, not '" + value + "'";
                return std::nullopt;
            }
        }
        else if (argument == "--bits")
        {
            const auto encoding = OutputFormat::encodingNamed(value);
            if (!encoding)
            {
                error = "--bits takes 16, 24, 32 or 32f, not '" + value + "'";
                return std::nullopt;
            }
            options.encoding = *encoding;
            options.sampleFormatGiven = true;
        }
        else if (argument == "--dither")
        {
            const auto word = value.trim().toLowerCase();
            if (word != "tpdf" && word != "none")
            {
                error = "--dither takes tpdf or none, not '" + value + "'";
                return std::nullopt;
            }
            options.dither = word == "tpdf" ? OutputFormat::Dither::tpdf : OutputFormat::Dither::none;
            options.sampleFormatGiven = true;
        }
        else if (argument == "--allow-truncated")
            options.allowTruncated = true;
        else if (argument == "--reference-meter")
            options.referenceMeter = true;
        else if (argument == "--load-state")
            options.loadState = path_checks::absolutePath(value);
        else if (argument == "--save-state")
            options.saveState = path_checks::absolutePath(value);
        else if (argument == "--json")
            options.jsonReport = path_checks::absolutePath(value);
        else if (argument == "--json-lines")
            options.jsonLines = value == "-" ? "-" : path_checks::absolutePath(value);
        else if (argument == "--files-from")
            options.filesFrom = value == "-" ? "-" : path_checks::absolutePath(value);
        else if (argument == "--plot")
            options.plot = path_checks::absolutePath(value);
        else if (argument == "--delta")
            options.delta = path_checks::absolutePath(value);
        else if (argument == "--null")
            options.nullSeparated = true;
        else
        {
            error = "unknown option " + argument + " (see --help)";
            return std::nullopt;
        }
    }

    if (options.nullSeparated && options.filesFrom.empty())
    {
        error = "--null describes the list of --files-from, which is missing";
        return std::nullopt;
    }
    if (const auto* target = delivery_targets::find(options.delivery.toStdString()))
    {
        // The published figures fill in what the options leave open.
        options.targetLufs = options.targetLufs.value_or((float) target->integratedLufs);
        options.ceilingDb = options.ceilingDb.value_or((float) target->ceilingDbtp);
    }
    if (options.albumAnchor && !options.album)
    {
        error = "--album-anchor describes --album, which is missing";
        return std::nullopt;
    }
    if (options.album && !options.targetLufs && !options.ceilingDb)
    {
        error =
            "--album needs a loudness target or a ceiling to share (--target-lufs, --ceiling or --deliver)";
        return std::nullopt;
    }
    if (const auto* preset = factory_presets::find(options.preset.toStdString()))
    {
        // The preset fills in what the options leave open.
        options.thresholdDb = options.thresholdDb.value_or(preset->thresholdDb);
        options.gainDb = options.gainDb.value_or(preset->gainDb);
        options.positiveDrive = options.positiveDrive.value_or(preset->positiveDrive);
        options.negativeDrive = options.negativeDrive.value_or(preset->negativeDrive);
        options.saturate = options.saturate.value_or(preset->saturate);
    }
    return options;
}
