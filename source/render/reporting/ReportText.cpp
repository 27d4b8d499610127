#include "ReportText.h"

#include "PathChecks.h"

namespace report_text
{
namespace
{
juce::String pair(const char* label, double input, double output, const char* unit)
{
    return juce::String("  ") + juce::String(label).paddedRight(' ', 16) + "input " + level(input, unit) +
           ", output " + level(output, unit) + "\n";
}

juce::String signedDb(float value)
{
    return (value >= 0.0f ? "+" : "") + juce::String(value, 2) + " dB";
}

juce::String describeTarget(const FileReport& report)
{
    const auto target = juce::String(*report.targetLufs, 1) + " LUFS";
    const auto trials =
        juce::String(report.target.trials) + (report.target.trials == 1 ? " trial" : " trials");
    if (report.target.reached)
        return target + " reached with gain " + signedDb(report.target.gainDb) + " (" + trials + ")";
    return target + " not reached: the nearest is " + level(report.target.outputLufs, "LUFS") + " at gain " +
           signedDb(report.target.gainDb) + ", the end of its range (" + trials + ")";
}

juce::String describeRate(const FileReport& report)
{
    const auto rate = [](double hz) { return juce::String(juce::roundToInt(hz)) + " Hz"; };
    return "resampled from " + rate(report.inputSampleRate) + " to " + rate(report.sampleRate) +
           (report.rateChosenForFormat ? " before the clipper, the nearest rate " +
                                             juce::String(report.format.shownName()) + " holds"
                                       : juce::String(" before the clipper (--rate)"));
}

juce::String describeTrim(const FileReport& report)
{
    const auto ceiling = juce::String(*report.ceilingDbtp, 1) + " dBTP ceiling";
    const auto whose = report.levelsShared ? juce::String(", the album's") : juce::String();
    const auto passes = juce::String(report.passes) + (report.passes == 1 ? " pass" : " passes");
    if (report.trimDb == 0.0)
        return "none: the output is under the " + ceiling + whose + " (" + passes + ")";
    return signedDb((float) report.trimDb) + " after the clipper, for the " + ceiling + whose + " (" +
           passes + ")";
}

juce::String cell(const juce::String& text, int width)
{
    return text.length() >= width ? text + " " : text.paddedRight(' ', width);
}

juce::String number(double value, int decimals)
{
    return std::isfinite(value) ? juce::String(value, decimals) : juce::String("-inf");
}
} // namespace

juce::String level(double value, const char* unit)
{
    return (std::isfinite(value) ? juce::String(value, 2) : juce::String("-inf")) + " " + unit;
}

juce::String describeFile(const FileReport& report)
{
    const auto& render = report.render;
    const auto seconds = report.sampleRate > 0.0 ? (double) render.framesRead / report.sampleRate : 0.0;
    juce::String text;
    text << "Ostrel Zorozir render\n"
         << "  input:          " << report.inputName << " (" << report.channels << " ch, "
         << juce::String(report.sampleRate, 0) << " Hz, " << juce::String(seconds, 2) << " s)\n";
    if (report.inputSampleRate > 0.0)
        text << "  rate:           " << describeRate(report) << "\n";
    text << "  settings:       " << report.settings.description << "\n";
    if (report.preset.isNotEmpty())
        text << "  preset:         " << report.preset << " (options given override its values)\n";
    if (report.targetLufs && !report.levelsShared)
        text << "  target:         " << describeTarget(report) << "\n";
    if (report.ceilingDbtp)
        text << "  trim:           " << describeTrim(report) << "\n";
    text << "  latency:        " << render.latencySamples
         << " samples removed (the output still lags the input by a quarter sample)\n"
         << pair("loudness:", render.input.integratedLufs, render.output.integratedLufs, "LUFS")
         << pair("range:", render.input.loudnessRangeLu, render.output.loudnessRangeLu, "LU")
         << pair("short-term max:", render.input.maxShortTermLufs, render.output.maxShortTermLufs, "LUFS")
         << pair("sample peak:", render.input.samplePeakDbfs, render.output.samplePeakDbfs, "dBFS")
         << pair("true peak:", render.input.truePeakDbtp, render.output.truePeakDbtp, "dBTP");
    if (report.outputMeasuredDecoded)
        text << "                  output measured as decoded from the " << report.format.shownName()
             << " written (encoding raises peaks)\n";
    if (const auto limit = report.truePeakLimit())
    {
        text << "  ceiling:        output " << limit->verdict() << "\n";
        if (report.targetLufs && limit->exceeded())
            text << "                  " << limit->conflictWithTarget(*report.targetLufs) << "\n";
    }
    text << "  clipped:        " << juce::String(render.clippedShare * 100.0, 2)
         << " % of samples above the threshold after drive and gain\n"
         << "  plug-in meter:  output "
         << level(render.pluginMeterLufs > -300.0f ? (double) render.pluginMeterLufs
                                                   : ProgrammeLoudness::none,
                  "LUFS")
         << " integrated, as the editor shows it\n"
         << "  written:        " << juce::String(report.outputPath) << " (" << report.format.describe()
         << (report.deliveredKbps > 0.0
                 ? ", " + juce::String(juce::roundToInt(report.deliveredKbps)) + " kbps"
                 : juce::String())
         << ")\n";
    if (!report.picturePath.empty())
        text << "  picture:        " << juce::String(report.picturePath) << "\n";
    if (!report.deltaPath.empty())
        text << "  difference:     " << juce::String(report.deltaPath) << "\n";
    return text;
}

juce::String describeAlbum(const AlbumReport& album)
{
    juce::String text;
    text << "album:            "
         << (album.anchoredOnLoudest ? "anchored on its loudest file" : "as one programme");
    if (album.targetLufs)
        text << ", target " << juce::String(*album.targetLufs, 1) << " LUFS"
             << (album.reached ? juce::String(" reached") : juce::String(" not reached"));
    if (album.ceilingDbtp)
        text << ", ceiling " << juce::String(*album.ceilingDbtp, 1) << " dBTP";
    text << "\n"
         << "  levels:         gain " << signedDb(album.gainDb) << " and trim "
         << signedDb((float) album.trimDb) << " for every file (" << album.trials
         << (album.trials == 1 ? " trial" : " trials") << ")\n"
         << "  loudness:       " << level(album.integratedLufs, "LUFS") << " as one programme, loudest file "
         << level(album.loudestFileLufs, "LUFS")
         << (album.loudestFile.isNotEmpty() ? " (" + album.loudestFile + ")" : juce::String()) << "\n"
         << "  true peak:      " << level(album.truePeakDbtp, "dBTP") << ", the highest of its files\n";
    return text;
}

juce::String summaryTable(const std::vector<FileReport>& reports)
{
    int nameWidth = 6;
    for (const auto& report : reports)
        nameWidth = juce::jmax(nameWidth, report.inputName.length() + 2);

    juce::String table;
    table << cell("input", nameWidth) << cell("result", 16) << cell("in LUFS", 9) << cell("out LUFS", 9)
          << cell("out dBTP", 9) << cell("gain dB", 8) << "output\n";
    int rendered = 0, missed = 0, overLimit = 0;
    std::optional<TruePeakLimit> ceiling;
    for (const auto& report : reports)
    {
        table << cell(report.inputName, nameWidth);
        if (report.outcome == FileReport::Outcome::failed)
        {
            table << "failed: " << report.error << "\n";
            continue;
        }
        const auto onTarget = report.outcome == FileReport::Outcome::rendered;
        (onTarget ? rendered : missed) += 1;
        const auto& render = report.render;
        table << cell(onTarget ? "rendered" : "target missed", 16)
              << cell(number(render.input.integratedLufs, 2), 9)
              << cell(number(render.output.integratedLufs, 2), 9)
              << cell(number(render.output.truePeakDbtp, 2), 9)
              << cell((report.settings.gainDb >= 0.0f ? "+" : "") + juce::String(report.settings.gainDb, 2),
                      8)
              << juce::String(report.outputPath);
        if (report.trimDb != 0.0 && !report.levelsShared)
            table << "  (trim " << signedDb((float) report.trimDb) << ")";
        if (report.overTruePeakLimit())
        {
            ceiling = report.truePeakLimit();
            overLimit += 1;
            table << "  (" << ceiling->verdict() << ")";
        }
        table << "\n";
    }
    const auto failed = (int) reports.size() - rendered - missed;
    table << juce::String((int) reports.size()) << " files: " << rendered << " rendered"
          << (missed > 0 ? ", " + juce::String(missed) + " missed the loudness target" : juce::String())
          << (overLimit > 0 ? ", " + juce::String(overLimit) + " over the " + ceiling->limitText() + " limit"
                            : juce::String())
          << (failed > 0 ? ", " + juce::String(failed) + " failed" : juce::String()) << "\n";
    return table;
}

} // namespace report_text
