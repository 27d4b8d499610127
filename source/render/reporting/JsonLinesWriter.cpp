#include "JsonLinesWriter.h"

#include "PlainFiles.h"
#include "ReportJson.h"

JsonLinesWriter::JsonLinesWriter(const std::string& destination)
    : path(destination)
{
    std::string openError;
    stream = plain_files::openForWriting(path, openError);
    if (stream == nullptr)
        problem = "cannot write " + juce::String(path) + ": " + juce::String(openError);
}

JsonLinesWriter::~JsonLinesWriter()
{
    if (stream != nullptr && stream != stdout)
        std::fclose(stream);
}

void JsonLinesWriter::write(const FileReport& report)
{
    const auto line = (juce::JSON::toString(fileReportAsJson(report), true) + "\n").toStdString();
    const std::lock_guard<std::mutex> guard(lock);
    if (stream == nullptr || problem.isNotEmpty())
        return;
    if (std::fwrite(line.data(), 1, line.size(), stream) != line.size() || std::fflush(stream) != 0)
        problem = "cannot write " + (path == "-" ? juce::String("to standard output") : juce::String(path)) +
                  ": " + juce::String(plain_files::writeError());
}

juce::String JsonLinesWriter::error() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return problem;
}
