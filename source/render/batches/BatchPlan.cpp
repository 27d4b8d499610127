#include "BatchPlan.h"

#include <algorithm>
#include <utility>

#include "FileList.h"
#include "PathChecks.h"

namespace
{
using path_checks::Kind;

const char* const outputSuffix = "-zorozir";
const char* const demoOutputStem = "ostrel-zorozir-demo";

// The extensions of the formats read, as a folder's audio files are found by name.
const juce::StringArray audioExtensions{"wav",  "wave", "bwf", "rf64", "w64",  "flac", "aif", "aiff",
                                        "aifc", "caf",  "ogg", "oga",  "opus", "mp3",  "au",  "snd"};

bool isAudioFileName(const std::string& name)
{
    const auto text = juce::String(name);
    return !text.startsWithChar('.') && text.containsChar('.') &&
           audioExtensions.contains(text.fromLastOccurrenceOf(".", false, false).toLowerCase());
}

/** The audio files directly inside a folder, sorted by name. */
std::vector<std::string> audioFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& name : path_checks::namesIn(folder))
    {
        const auto path = path_checks::joined(folder, name);
        if (isAudioFileName(name) && path_checks::kindOf(path) == Kind::regularFile)
            found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string outputNameFor(const std::string& input, const char* extension)
{
    const auto name = path_checks::nameOf(input);
    const auto dot = name.find_last_of('.');
    const auto stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return stem + outputSuffix + extension;
}

/** Why a file may not be written at this path, or nothing. */
/** A file written beside each output (the picture, the difference): the file its option names,
    or, in a batch or when the option names a folder, one in that folder named after the output,
    its extension replaced by suffix. */
struct CompanionFile
{
    CompanionFile(const std::string& optionValue, bool batch, std::string nameSuffix)
        : option(optionValue)
        , intoFolder(!option.empty() && (batch || path_checks::endsWithSeparator(option) ||
                                         path_checks::kindOf(option) == Kind::folder))
        , suffix(std::move(nameSuffix))
    {
    }

    bool asked() const { return !option.empty(); }
    bool namesOneFile() const { return asked() && !intoFolder; }

    std::string pathFor(const std::string& output) const
    {
        if (!intoFolder)
            return option;
        const auto name = path_checks::nameOf(output);
        return path_checks::joined(option, name.substr(0, name.find_last_of('.')) + suffix);
    }

    std::string option; // as given; empty: none asked for
    bool intoFolder;
    std::string suffix;
};

juce::String whyNotWritable(const std::string& path, const std::vector<path_checks::FileIdentity>& inputs,
                            const std::vector<std::string>& inputPaths)
{
    const auto shown = juce::String(path);
    switch (path_checks::kindOf(path))
    {
        case Kind::folder:
            return shown + " is a folder";
        case Kind::other:
            return shown + " is not a regular file";
        case Kind::regularFile:
            if (const auto identity = path_checks::identityOf(path))
                for (size_t i = 0; i < inputs.size(); ++i)
                    if (*identity == inputs[i])
                        return "writing " + shown + " would overwrite the input " +
                               juce::String(inputPaths[i]);
            break;
        case Kind::missing:
            break;
    }
    const auto folder = path_checks::folderOf(path);
    if (const auto problem = path_checks::whyFolderIsNotWritable(folder); !problem.empty())
        return "cannot write into " + juce::String(folder) + ": " + juce::String(problem);
    return {};
}
} // namespace

std::optional<BatchPlan> BatchPlan::make(const RenderOptions& options, juce::String& error)
{
    BatchPlan plan;
    auto arguments = options.inputs;
    if (!options.filesFrom.empty())
    {
        const auto listed = file_list::read(options.filesFrom, options.nullSeparated, error);
        if (!listed)
            return std::nullopt;
        if (listed->empty() && arguments.empty())
        {
            error = "the file list " +
                    (options.filesFrom == "-" ? juce::String("on standard input")
                                              : juce::String(options.filesFrom)) +
                    " names no files";
            return std::nullopt;
        }
        arguments.insert(arguments.end(), listed->begin(), listed->end());
        plan.batch = true;
    }

    std::vector<std::string> inputs;
    for (const auto& argument : arguments)
    {
        if (path_checks::kindOf(argument) != Kind::folder)
        {
            inputs.push_back(argument);
            continue;
        }
        plan.batch = true;
        const auto inside = audioFilesIn(argument);
        inputs.insert(inputs.end(), inside.begin(), inside.end());
    }
    plan.batch = plan.batch || arguments.size() > 1;
    if (!arguments.empty() && inputs.empty())
    {
        error = "no audio files in " + juce::String(arguments.front());
        return std::nullopt;
    }

    // Files that no output may replace: every input, and the state document read.
    std::vector<path_checks::FileIdentity> protectedFiles;
    std::vector<std::string> protectedPaths;
    auto protect = [&](const std::string& path)
    {
        if (const auto identity = path_checks::identityOf(path))
        {
            protectedFiles.push_back(*identity);
            protectedPaths.push_back(path);
        }
    };
    for (const auto& input : inputs)
        protect(input);
    if (!options.loadState.empty())
        protect(options.loadState);
    if (!options.filesFrom.empty() && options.filesFrom != "-")
        protect(options.filesFrom);

    if (plan.batch && !options.saveState.empty())
    {
        error = "--save-state takes a single input";
        return std::nullopt;
    }

    std::string outputFolder;
    if (plan.batch)
    {
        outputFolder = options.output.empty() ? path_checks::currentFolder() : options.output;
        if (const auto problem = path_checks::createFolder(outputFolder); !problem.empty())
        {
            error = "with several inputs -o names a folder; cannot use " + juce::String(outputFolder) + ": " +
                    juce::String(problem);
            return std::nullopt;
        }
    }

    for (const auto* path : {&options.saveState, &options.jsonReport, &options.jsonLines})
        if (!path->empty() && *path != "-")
            if (const auto problem = whyNotWritable(*path, protectedFiles, protectedPaths);
                problem.isNotEmpty())
            {
                error = problem;
                return std::nullopt;
            }

    // The container: the output's own name says, else --format; a name that says nothing needs
    // --format, so that no file's bytes disagree with its name. Outputs the tool names are WAV
    // unless --format says.
    OutputFormat format;
    format.encoding = options.encoding;
    format.dither = options.dither;
    format.quality = options.quality;
    format.container = options.format.value_or(OutputFormat::Container::wav);
    const auto namesOneFile = !plan.batch && !options.output.empty() &&
                              !path_checks::endsWithSeparator(options.output) &&
                              path_checks::kindOf(options.output) != Kind::folder;
    if (namesOneFile)
    {
        if (const auto named = OutputFormat::containerForName(options.output))
        {
            if (options.format && *options.format != *named)
            {
                error = "--format does not match the output's name " + juce::String(options.output);
                return std::nullopt;
            }
            format.container = *named;
        }
        else if (!options.format)
        {
            error = "cannot tell the format from the name " + juce::String(options.output) +
                    ": end it in .wav, .flac, .aiff, .w64, .mp3, .ogg or .opus, or give --format";
            return std::nullopt;
        }
    }
    if (format.isLossy() && options.sampleFormatGiven)
    {
        error = juce::String(format.shownName()) +
                " is encoded from float: --bits, --float and --dither are for WAV, FLAC, AIFF and Wave64";
        return std::nullopt;
    }
    if (!format.isLossy() && options.quality)
    {
        error = "--quality is for MP3, Ogg Vorbis and Opus, not " + juce::String(format.shownName());
        return std::nullopt;
    }
    if (const auto problem = format.whyNotWritable(); problem.isNotEmpty())
    {
        error = problem;
        return std::nullopt;
    }
    if (options.rate)
        if (const auto problem = format.whyNotWritable(*options.rate, 1); problem.isNotEmpty())
        {
            error = "--rate " + juce::String(*options.rate) + ": " + problem;
            return std::nullopt;
        }

    auto outputFor = [&](const std::string& outputName)
    {
        if (plan.batch)
            return path_checks::joined(outputFolder, outputName);
        if (options.output.empty())
            return path_checks::absolutePath(juce::String(outputName));
        if (path_checks::endsWithSeparator(options.output) ||
            path_checks::kindOf(options.output) == Kind::folder)
            return path_checks::joined(options.output, outputName);
        return options.output;
    };

    // The picture and the difference: each a file of its own, or in a batch a folder of them.
    const CompanionFile plot(options.plot, plan.batch, ".png");
    if (plot.namesOneFile() && !juce::String(options.plot).endsWithIgnoreCase(".png"))
    {
        error = "--plot draws a PNG picture: name it NAME.png, or name a folder";
        return std::nullopt;
    }
    const CompanionFile delta(options.delta, plan.batch, "-delta" + std::string(format.extension()));
    if (delta.namesOneFile() && OutputFormat::containerForName(options.delta) != format.container)
    {
        error = "--delta is written in the output's format: name it NAME" + juce::String(format.extension()) +
                ", or name a folder";
        return std::nullopt;
    }
    for (const auto& [companion, option] : {std::pair{&plot, "--plot"}, std::pair{&delta, "--delta"}})
        if (plan.batch && companion->asked())
            if (const auto problem = path_checks::createFolder(companion->option); !problem.empty())
            {
                error = "in a batch " + juce::String(option) + " names a folder; cannot use " +
                        juce::String(companion->option) + ": " + juce::String(problem);
                return std::nullopt;
            }
    auto planCompanions = [&](PlannedFile& file)
    {
        const std::pair<std::string PlannedFile::*, const CompanionFile*> companions[] = {
            {&PlannedFile::plot, &plot}, {&PlannedFile::delta, &delta}};
        for (const auto& [member, companion] : companions)
        {
            if (!companion->asked())
                continue;
            auto& path = file.*member;
            path = companion->pathFor(file.output);
            if (file.problem.isNotEmpty())
                continue;
            if (path == file.output)
                file.problem = juce::String(member == &PlannedFile::plot ? "the picture" : "the difference") +
                               " and the output would be the same file " + juce::String(file.output);
            else
                file.problem = whyNotWritable(path, protectedFiles, protectedPaths);
        }
    };

    if (inputs.empty())
    {
        PlannedFile demo{{}, outputFor(demoOutputStem + std::string(format.extension())), format, {}, {}, {}};
        planCompanions(demo);
        plan.files.push_back(demo);
    }

    std::vector<path_checks::FileIdentity> seenInputs;
    std::vector<std::string> seenOutputs;
    for (const auto& input : inputs)
    {
        PlannedFile file{input, outputFor(outputNameFor(input, format.extension())), format, {}, {}, {}};
        const auto identity = path_checks::identityOf(input);
        if (identity && std::find(seenInputs.begin(), seenInputs.end(), *identity) != seenInputs.end())
            file.problem = "the same file as an earlier input";
        else if (std::find(seenOutputs.begin(), seenOutputs.end(), file.output) != seenOutputs.end())
            file.problem = "another input already writes " + juce::String(file.output);
        else
            file.problem = whyNotWritable(file.output, protectedFiles, protectedPaths);

        planCompanions(file);
        if (file.problem.isEmpty() && !file.delta.empty() &&
            std::find(seenOutputs.begin(), seenOutputs.end(), file.delta) != seenOutputs.end())
            file.problem = "another input already writes " + juce::String(file.delta);

        if (identity)
            seenInputs.push_back(*identity);
        seenOutputs.push_back(file.output);
        if (!file.delta.empty())
            seenOutputs.push_back(file.delta);
        plan.files.push_back(file);
    }
    return plan;
}
