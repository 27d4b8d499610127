#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "FileReport.h"

/** --json-lines: each file's report as one line of JSON (the object --json lists under "files"),
    written and flushed the moment the file is done, so that the lines of several runs over parts
    of a catalogue join into one report by concatenation. Safe to call from several threads. */
class JsonLinesWriter
{
public:
    /** "-" writes to standard output; any other path is created or emptied. */
    explicit JsonLinesWriter(const std::string& path);
    ~JsonLinesWriter();

    bool isOpen() const { return stream != nullptr; }
    void write(const FileReport& report);

    /** Empty while every line was written, otherwise the first reason one was not. */
    juce::String error() const;

private:
    std::string path;
    std::FILE* stream = nullptr;
    mutable std::mutex lock; // one line at a time; guards stream and problem
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE(JsonLinesWriter)
};
