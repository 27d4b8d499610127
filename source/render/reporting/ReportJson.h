#pragma once

#include <vector>

#include "FileReport.h"

/** The report for scripts: one object per file under "files", and the batch's counts under
    "summary". Levels are numbers in their units; silence (minus infinity) is null. */
juce::String reportAsJson(const std::vector<FileReport>& reports);

/** One file's object, as it appears under "files". */
juce::var fileReportAsJson(const FileReport& report);
