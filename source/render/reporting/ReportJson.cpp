#include "ReportJson.h"

namespace
{
juce::var levelOrNull(double value)
{
    return std::isfinite(value) ? juce::var(value) : juce::var();
}

juce::var describeLoudness(const ProgrammeLoudness& loudness)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty("integratedLufs", levelOrNull(loudness.integratedLufs));
    object->setProperty("loudnessRangeLu", loudness.loudnessRangeLu);
    object->setProperty("maxShortTermLufs", levelOrNull(loudness.maxShortTermLufs));
    object->setProperty("samplePeakDbfs", levelOrNull(loudness.samplePeakDbfs));
    object->setProperty("truePeakDbtp", levelOrNull(loudness.truePeakDbtp));
    return object.release();
}

/** A single-precision value as the decimal it was meant to be (-3.85, not -3.849999904632568). */
double shortDecimal(float value)
{
    return std::round((double) value * 1.0e5) / 1.0e5;
}

juce::var describeSettings(const ParameterSnapshot& settings)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty("thresholdDb", shortDecimal(settings.thresholdDb));
    object->setProperty("gainDb", shortDecimal(settings.gainDb));
    object->setProperty("positiveDrive", shortDecimal(settings.positiveDrive));
    object->setProperty("negativeDrive", shortDecimal(settings.negativeDrive));
    object->setProperty("saturate", settings.saturate);
    return object.release();
}

const char* outcomeName(FileReport::Outcome outcome)
{
    switch (outcome)
    {
        case FileReport::Outcome::rendered:
            return "rendered";
        case FileReport::Outcome::targetMissed:
            return "target missed";
        case FileReport::Outcome::failed:
            break;
    }
    return "failed";
}

juce::var describeLimit(const FileReport& report, const TruePeakLimit& limit)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty("limitDbtp", limit.limitDbtp);
    object->setProperty("over", limit.exceeded());
    object->setProperty("overByDb", limit.exceeded()
                                        ? std::round((limit.outputDbtp - limit.limitDbtp) * 1.0e5) / 1.0e5
                                        : 0.0);
    object->setProperty("verdict", limit.verdict());
    if (report.targetLufs)
        object->setProperty("meetsTargetToo", report.target.reached && !limit.exceeded());
    return object.release();
}
} // namespace

juce::var fileReportAsJson(const FileReport& report)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty("inputFile",
                        report.inputPath.empty() ? juce::var() : juce::var(juce::String(report.inputPath)));
    object->setProperty("outputFile", juce::String(report.outputPath));
    if (!report.picturePath.empty())
        object->setProperty("pictureFile", juce::String(report.picturePath));
    if (!report.deltaPath.empty())
        object->setProperty("deltaFile", juce::String(report.deltaPath));
    object->setProperty("result", outcomeName(report.outcome));
    if (report.error.isNotEmpty())
        object->setProperty("error", report.error);
    object->setProperty("warnings", report.warnings);
    if (report.outcome == FileReport::Outcome::failed)
        return object.release();

    const auto& render = report.render;
    object->setProperty("channels", report.channels);
    object->setProperty("sampleRate", report.sampleRate);
    if (report.inputSampleRate > 0.0)
    {
        object->setProperty("resampledFrom", report.inputSampleRate);
        object->setProperty("rateChosenForFormat", report.rateChosenForFormat);
    }
    object->setProperty("declaredFrames", report.declaredFrames);
    object->setProperty("framesRead", render.framesRead);
    auto format = std::make_unique<juce::DynamicObject>();
    format->setProperty("container", juce::String(report.format.extension()).substring(1));
    if (report.format.isLossy())
        format->setProperty("quality", report.format.qualityUsed());
    else
    {
        format->setProperty("bits",
                            report.format.isInteger() ? juce::var(report.format.bits()) : juce::var("32f"));
        format->setProperty("dither", report.format.dithers() ? "tpdf" : "none");
    }
    object->setProperty("outputFormat", format.release());
    object->setProperty("settings", describeSettings(report.settings));
    object->setProperty("latencySamples", render.latencySamples);
    object->setProperty("inputLoudness", describeLoudness(render.input));
    object->setProperty("outputLoudness", describeLoudness(render.output));
    object->setProperty("outputMeasuredAs", report.outputMeasuredDecoded ? "decoded" : "rendered");
    object->setProperty("preset", report.preset.isNotEmpty() ? juce::var(report.preset) : juce::var());
    object->setProperty("clippedShare", render.clippedShare);
    object->setProperty("pluginMeterIntegratedLufs", render.pluginMeterLufs > -300.0f
                                                         ? juce::var(shortDecimal(render.pluginMeterLufs))
                                                         : juce::var());
    if (report.targetLufs)
    {
        auto target = std::make_unique<juce::DynamicObject>();
        target->setProperty("lufs", *report.targetLufs);
        target->setProperty("gainDb", shortDecimal(report.target.gainDb));
        target->setProperty("reached", report.target.reached);
        target->setProperty("trials", report.target.trials);
        object->setProperty("target", target.release());
    }
    if (report.ceilingDbtp)
        object->setProperty("ceilingDbtp", *report.ceilingDbtp);
    object->setProperty("trimDb", std::round(report.trimDb * 1.0e5) / 1.0e5);
    object->setProperty("levelsFromAlbum", report.levelsShared);
    object->setProperty("passes", report.passes);
    if (const auto limit = report.truePeakLimit())
        object->setProperty("truePeakLimit", describeLimit(report, *limit));
    return object.release();
}

juce::var albumAsJson(const AlbumReport& album)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty("anchor", album.anchoredOnLoudest ? "loudest" : "album");
    object->setProperty("targetLufs", album.targetLufs ? juce::var(*album.targetLufs) : juce::var());
    object->setProperty("ceilingDbtp", album.ceilingDbtp ? juce::var(*album.ceilingDbtp) : juce::var());
    object->setProperty("gainDb", shortDecimal(album.gainDb));
    object->setProperty("trimDb", std::round(album.trimDb * 1.0e5) / 1.0e5);
    object->setProperty("reached", album.reached);
    object->setProperty("trials", album.trials);
    object->setProperty("integratedLufs", levelOrNull(album.integratedLufs));
    object->setProperty("loudestFileLufs", levelOrNull(album.loudestFileLufs));
    object->setProperty("loudestFile", album.loudestFile);
    object->setProperty("truePeakDbtp", levelOrNull(album.truePeakDbtp));
    return object.release();
}

juce::String reportAsJson(const std::vector<FileReport>& reports, const AlbumReport* album)
{
    juce::Array<juce::var> files;
    int rendered = 0, missed = 0, overLimit = 0;
    for (const auto& report : reports)
    {
        files.add(fileReportAsJson(report));
        overLimit += report.overTruePeakLimit() ? 1 : 0;
        rendered += report.outcome == FileReport::Outcome::rendered ? 1 : 0;
        missed += report.outcome == FileReport::Outcome::targetMissed ? 1 : 0;
    }

    auto summary = std::make_unique<juce::DynamicObject>();
    summary->setProperty("files", (int) reports.size());
    summary->setProperty("rendered", rendered);
    summary->setProperty("targetMissed", missed);
    summary->setProperty("failed", (int) reports.size() - rendered - missed);
    if (!reports.empty() && (reports.front().maxTruePeakDbtp || reports.front().ceilingDbtp))
        summary->setProperty("overTruePeakLimit", overLimit);

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty("files", files);
    root->setProperty("summary", summary.release());
    if (album != nullptr)
        root->setProperty("album", albumAsJson(*album));
    return juce::JSON::toString(juce::var(root.release())) + "\n";
}
