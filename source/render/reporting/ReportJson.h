#pragma once

#include <vector>

#include "AlbumReport.h"
#include "FileReport.h"

/** The report for scripts: one object per file under "files", the batch's counts under "summary",
    and for an album its levels and figures under "album". Levels are numbers in their units;
    silence (minus infinity) is null. */
juce::String reportAsJson(const std::vector<FileReport>& reports, const AlbumReport* album = nullptr);

/** One file's object, as it appears under "files". */
juce::var fileReportAsJson(const FileReport& report);
